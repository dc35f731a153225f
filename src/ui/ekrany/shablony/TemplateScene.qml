import QtQuick
import Tovika

// The stage every tapping template shares: its scene filling the 1366 by 768 stage, taps
// forwarded to the template's state at their start, the keyboard focus ring, and the helper
// figure with its hand above. The rules live in the state; this page only lays out and
// forwards.
FocusScope {
    id: root

    /// The game screen: it hands over the scene ("scena") and takes the reports
    /// (perevirka_gotovo, perevirka_pravylno, perevirka_pomylka, ozvu4ka).
    property var gra: null
    /// The variant's scene bundle: the game screen's, or one set directly.
    property Scena scena: gra ? gra.scena : null
    /// The template's state object (its rules).
    property QtObject stan: null

    /// A pointer is down on the stage (the game screen keeps the template reachable until it lifts).
    readonly property bool natysnuto: dotyk.pressed

    signal gotovo()
    signal pravylno(string id)
    signal pomylka(bool pomi4nyk)
    signal ozvu4ka(string id)
    /// The pupil asked for the game screen's menu (Escape).
    signal menyu()

    width: 1366
    height: 768
    focus: true

    Binding {
        target: root.stan
        property: "scena"
        value: root.scena
    }

    Connections {
        target: root.stan
        function onGotovo() {
            root.gotovo()
            if (root.gra) root.gra.perevirka_gotovo()
        }
        function onPravylno(id) {
            root.pravylno(id)
            if (root.gra) root.gra.perevirka_pravylno(id)
        }
        function onPomylka(pomi4nyk) {
            root.pomylka(pomi4nyk)
            if (root.gra) root.gra.perevirka_pomylka(pomi4nyk)
        }
        function onOzvu4ka(id) {
            root.ozvu4ka(id)
            if (root.gra) root.gra.ozvu4ka(id)
        }
        function onMenyu() {
            root.menyu()
            // The game screen's helper figure opens its menu.
            if (root.gra && !root.gra.menuVidkryte) root.gra.pomi4nyk()
        }
    }

    ScalableImageWidget {
        objectName: "scenaView"
        anchors.fill: parent
        picture: root.stan ? root.stan.si : null
        pictureScale: Infinity
        lookup: root.stan ? root.stan.lookup : null
    }

    // Taps are judged when they start, as a child's finger lands.
    MouseArea {
        id: dotyk
        anchors.fill: parent
        onPressed: (mouse) => {
            root.forceActiveFocus()
            root.stan.tap(Qt.point(mouse.x, mouse.y))
        }
    }

    // The keyboard's focus ring: two outlines, dark and light, so that it shows on any
    // scene colour.
    Rectangle {
        objectName: "fokus"
        readonly property rect r: root.stan ? root.stan.fokusRect : Qt.rect(0, 0, 0, 0)
        // Only while the keys play the scene: a ring left from before the menu would point
        // at an object that Enter no longer reaches.
        visible: root.activeFocus && root.stan !== null && root.stan.fokusId !== ""
        x: r.x - 8
        y: r.y - 8
        width: r.width + 16
        height: r.height + 16
        radius: 14
        color: "transparent"
        border.width: 5
        border.color: "#e65100"
        Rectangle {
            anchors.fill: parent
            anchors.margins: 5
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: "#ffffff"
        }
    }

    Pomi4nyk {
        anchors.fill: parent
        stan: root.stan
    }

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Tab: root.stan.fokusDali(); break
        case Qt.Key_Backtab: root.stan.fokusNazad(); break
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space: root.stan.tapFokus(); break
        case Qt.Key_H: root.stan.clickOsnovHelper(); break
        case Qt.Key_Escape: root.stan.prosytyMenyu(); break
        default: return
        }
        event.accepted = true
    }
}
