// EkranIgor: "games screen", the catalogue of collections (docs/glossary.md).
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// The catalogue page ("/"): for now its top bar with the logo and the product's title.
Page {
    objectName: "ekranIgor"
    header: ToolBar {
        height: 64
        Material.background: Material.primary
        ScalableImageWidget {
            objectName: "logo"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            height: 56
            width: 180
            asset: "assets/Tovika.svg"
            alignment: Qt.point(-1, 0)
        }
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
