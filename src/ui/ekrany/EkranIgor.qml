import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// The catalogue page ("/"): for now only its top bar with the product's title.
Page {
    objectName: "ekranIgor"
    header: ToolBar {
        Material.background: Material.primary
        Label {
            objectName: "titleLabel"
            anchors.centerIn: parent
            text: L10n.title
            font.pixelSize: 28
            font.bold: true
            color: "white"
        }
    }
}
