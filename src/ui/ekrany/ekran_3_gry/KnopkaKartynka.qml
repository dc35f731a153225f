import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// A button drawn as a vector picture (from a source or a built picture), reachable by Tab and
// pressed with Enter or Space like any other button; a ring shows keyboard focus.
AbstractButton {
    id: knopka
    property scalableImageSource source
    property scalableImage picture
    property real pictureScale: 1
    focusPolicy: Qt.StrongFocus
    implicitWidth: contentItem.implicitWidth
    implicitHeight: contentItem.implicitHeight
    Accessible.role: Accessible.Button

    // Two controls: giving one control a source drops its picture, and the other way round.
    contentItem: Item {
        readonly property Item vpokazi: knopka.picture.isNull ? zDzherela : kartynka
        implicitWidth: vpokazi.implicitWidth * knopka.pictureScale
        implicitHeight: vpokazi.implicitHeight * knopka.pictureScale
        opacity: knopka.pressed ? 0.7 : 1
        ScalableImageWidget {
            id: zDzherela
            anchors.fill: parent
            visible: knopka.picture.isNull
            source: knopka.source
        }
        ScalableImageWidget {
            id: kartynka
            anchors.fill: parent
            visible: !knopka.picture.isNull
            picture: knopka.picture
        }
    }
    background: Rectangle {
        color: "transparent"
        radius: 8
        border.width: knopka.visualFocus ? 3 : 0
        border.color: Material.accent
    }
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
