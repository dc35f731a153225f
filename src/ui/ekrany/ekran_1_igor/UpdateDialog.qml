import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovika

// Offers the newer package of an installed collection; yes reinstalls it.
AppDialog {
    id: dialog
    objectName: "updateDialog"
    property string version
    property var cover
    property string coverUrl
    title: L10n.updateQuestion + version
    width: Math.min(parent.width - 40, 460)
    firstFocus: downloadButton
    // The cover at 29 by 36, as tall as the window leaves room for between the title and
    // the buttons.
    contentItem: Item {
        implicitWidth: 174
        implicitHeight: 216
        Item {
            anchors.centerIn: parent
            height: Math.min(parent.height, 216)
            width: height * 29 / 36
            ScalableImageWidget {
                anchors.fill: parent
                source: dialog.cover
                visible: dialog.coverUrl === ""
            }
            Image {
                objectName: "updateCover"
                anchors.fill: parent
                source: dialog.coverUrl
                sourceSize.height: height
                fillMode: Image.PreserveAspectFit
                visible: dialog.coverUrl !== ""
            }
        }
    }
    footer: DialogButtonBox {
        AppButton { objectName: "skipButton"; text: L10n.skip; flat: true; onClicked: dialog.finish(false) }
        AppButton {
            id: downloadButton
            objectName: "downloadButton"
            text: "\u2913 " + L10n.download
            Accessible.name: L10n.download
            highlighted: true
            onClicked: dialog.finish(true)
        }
    }
}
