import QtQuick
import QtQuick.Controls
import Tovika

// Offers the newer package of an installed collection; yes reinstalls it.
AppDialog {
    id: dialog
    objectName: "updateDialog"
    property string version
    property var cover
    property string coverUrl
    title: "Скачати оновлену версію? " + version
    ScalableImageWidget {
        width: 174
        height: 216
        anchors.horizontalCenter: parent.horizontalCenter
        source: dialog.cover
        visible: dialog.coverUrl === ""
    }
    Image {
        width: 174
        height: 216
        anchors.horizontalCenter: parent.horizontalCenter
        source: dialog.coverUrl
        fillMode: Image.PreserveAspectFit
        visible: dialog.coverUrl !== ""
    }
    footer: DialogButtonBox {
        Button { objectName: "skipButton"; text: L10n.skip; flat: true; onClicked: dialog.finish(false) }
        Button { objectName: "downloadButton"; text: "\u2913 Закачати"; highlighted: true; focus: true; onClicked: dialog.finish(true) }
    }
}
