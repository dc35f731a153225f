import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// The animation template: the scene's objects on one shared timeline, the narration on the
// shared player, and a play/pause button for both. The state does the work; this page only
// gives it a stage and the button.
Item {
    id: shablon
    objectName: "ekranAnimacii"
    property var gra
    property alias stan: stan
    // The game canvas, unless the game screen gives it another size.
    implicitWidth: 1366
    implicitHeight: 768

    EkranAnimaciiState {
        id: stan
        stsena: stsena
        scena: shablon.gra && shablon.gra.scena ? shablon.gra.scena : null
        progravach: shablon.gra && shablon.gra.progravach ? shablon.gra.progravach : null
        onGotovo: if (shablon.gra) shablon.gra.perevirka_gotovo()
        onStartZvuk: if (shablon.gra) shablon.gra.startZvuk()
    }

    // Later objects lie on top: the state adds them in the order of the scene.
    Item {
        id: stsena
        objectName: "stsena"
        anchors.fill: parent
        clip: true
    }

    focus: true
    Keys.onSpacePressed: stan.toggleAnimacia()

    // Top left, just below the game screen's back button, which lies over the template.
    RoundButton {
        id: knopka
        objectName: "knopkaGrai"
        x: 10
        y: 76
        width: 56
        height: 56
        focusPolicy: Qt.StrongFocus
        Material.background: "#4FB6E3"
        Material.foreground: "white"
        text: stan.pratsyuye ? "\u275A\u275A" : "\u25B6"
        font.pixelSize: 20
        Accessible.name: stan.pratsyuye ? qsTr("Pause") : qsTr("Play")
        onClicked: stan.toggleAnimacia()
    }
}
