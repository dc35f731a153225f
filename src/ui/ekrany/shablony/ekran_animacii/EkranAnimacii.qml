import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// The animation template: the scene's objects on one shared timeline, the narration on the
// shared player, and a play/pause button for both. The state object does the work; this page only
// gives it a stage and the button.
Item {
    id: root
    objectName: "ekranAnimacii"
    property var gra
    property alias stan: animation
    // The game canvas, unless the game screen gives it another size.
    implicitWidth: 1366
    implicitHeight: 768

    EkranAnimaciiState {
        id: animation
        stage: stageItem
        scena: root.gra && root.gra.scena ? root.gra.scena : null
        gra: root.gra ? root.gra : null
        onGotovo: if (root.gra) root.gra.perevirka_gotovo()
        onStartZvuk: if (root.gra) root.gra.startZvuk()
    }

    // Later objects lie on top: the state object adds them in the order of the scene.
    Item {
        id: stageItem
        objectName: "stage"
        anchors.fill: parent
        clip: true
    }

    focus: true
    Keys.onSpacePressed: animation.toggleAnimacia()

    // Top left, just below the game screen's back button, which lies over the template. The
    // icons are our own pictures: a font may lack the pause glyph.
    AbstractButton {
        id: button
        objectName: "playPause"
        x: 10
        y: 76
        width: 56
        height: 56
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: animation.running ? qsTr("Pause") : qsTr("Play")
        onClicked: animation.toggleAnimacia()
        contentItem: ScalableImageWidget {
            objectName: animation.running ? "pauza" : "grai"
            asset: animation.running ? "assets/igry/res/knopkaPauza.svg" : "assets/igry/res/knopkaGrai.svg"
            opacity: button.pressed ? 0.7 : 1
        }
        background: Rectangle {
            color: "transparent"
            radius: 30
            border.width: button.visualFocus ? 3 : 0
            border.color: Material.accent
        }
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
    }
}
