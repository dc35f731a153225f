import QtQuick
import QtQuick.Controls
import Tovika

// The way back from a pushed page: the game screen's back picture in the page's top-left
// corner, for the mouse and a finger as much as for the keyboard (Escape does the same).
AbstractButton {
    id: knopka
    objectName: "backButton"
    implicitWidth: 66
    implicitHeight: 42
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: L10n.back
    ToolTip.text: L10n.back
    ToolTip.visible: hovered
    ToolTip.delay: 600
    hoverEnabled: true
    contentItem: ScalableImageWidget {
        asset: "assets/fonNazad.svg"
        opacity: knopka.pressed ? 0.7 : 1
    }
    background: Item { }
    Keys.onReturnPressed: knopka.clicked()
    Keys.onEnterPressed: knopka.clicked()
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    FocusRing { }
}
