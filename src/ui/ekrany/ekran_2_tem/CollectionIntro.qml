import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// The collection's large card on a white area, shown while its topics load and fade in over
// it: the cover, and at the bottom the name on one line and the code in small print.
Rectangle {
    id: intro
    objectName: "collectionIntro"
    property string nazva
    property int kod
    property var obkladynka
    property string obkladynkaUrl

    color: "white"

    Pane {
        id: card
        anchors.centerIn: parent
        width: 200
        height: 300
        padding: 8
        Material.elevation: 6
        Material.background: "white"
        Material.foreground: "#263238"
        scale: 0.6
        opacity: 0
        Component.onCompleted: { scale = 1; opacity = 1 }
        Behavior on scale { NumberAnimation { duration: 450; easing.type: Easing.OutBack } }
        Behavior on opacity { NumberAnimation { duration: 300 } }

        Column {
            anchors.fill: parent
            spacing: 4
            Item {
                width: parent.width
                height: parent.height - nameLabel.height - codeLabel.height - 2 * parent.spacing
                ScalableImageWidget {
                    anchors.fill: parent
                    source: intro.obkladynka
                    visible: intro.obkladynkaUrl === "" && intro.obkladynka !== undefined
                }
                Image {
                    anchors.fill: parent
                    source: intro.obkladynkaUrl
                    sourceSize.width: width
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    visible: intro.obkladynkaUrl !== ""
                }
            }
            Label {
                id: nameLabel
                width: parent.width
                text: intro.nazva
                textFormat: Text.PlainText
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
            }
            Label {
                id: codeLabel
                width: parent.width
                text: intro.kod
                font.pixelSize: 11
                opacity: 0.7
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
