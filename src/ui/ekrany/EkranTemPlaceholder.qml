import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// Stands in for a collection's topics until they are built: names the collection.
Page {
    id: page
    objectName: "ekranTem"
    property int kod
    property string name
    property string poshuk
    header: ToolBar {
        Material.background: Material.theme === Material.Dark ? "#263238" : "#e1f5fe"
        Material.foreground: Material.theme === Material.Dark ? "white" : "#263238"
        ToolButton {
            objectName: "backButton"
            text: "\u2190"
            font.pixelSize: 22
            onClicked: page.StackView.view.pop()
        }
        Label {
            anchors.centerIn: parent
            text: page.name
            font.pixelSize: 22
            font.bold: true
            elide: Text.ElideRight
            width: Math.min(implicitWidth, parent.width - 120)
        }
    }
    Label {
        objectName: "collectionName"
        anchors.centerIn: parent
        text: page.name + "\n" + page.kod
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 24
    }
    focus: true
    Keys.onEscapePressed: page.StackView.view.pop()
    Keys.onBackPressed: page.StackView.view.pop()
}
