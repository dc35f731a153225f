import QtQuick
import Tovika

// Drag and drop (sorting and arranging). The rules are in EkranTyagnyKydaiState; this page
// lays out the stage every template shares and forwards the pointer (down, move, up,
// cancel) and the keys to the state.
FocusScope {
    id: root

    /// The game screen: it hands over the scene ("scena") and the template name ("shablon"),
    /// and takes the reports (perevirka_gotovo, perevirka_pravylno, perevirka_pomylka, ozvu4ka).
    property var gra: null
    /// The variant's scene bundle: the game screen's, or one set directly.
    property Scena scena: gra ? gra.scena : null
    /// The template name: "Shablon_2_drag_and_drop" (sorting) or "Shablon_5_drag_and_drop".
    property string shablon: gra ? gra.shablon : ""
    readonly property QtObject stan: EkranTyagnyKydaiState {
        shablon: root.shablon
    }

    /// A pointer is down on the stage (the game screen keeps the template reachable until it lifts).
    readonly property bool natysnuto: dotyk.pressed

    signal gotovo()
    signal pravylno(string id)
    signal pomylka(bool pomi4nyk)
    signal ozvu4ka(string id)
    /// The pupil asked for the game screen's menu (Escape with nothing held).
    signal menyu()

    width: 1366
    height: 768
    focus: true

    // From the game screen the scene is handed over once its template name is known too: read
    // as the other kind first, it would be read twice, and warn about what the other kind
    // lacks.
    Binding {
        target: root.stan
        property: "scena"
        value: root.scena
        when: root.gra === null || root.shablon !== ""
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
            if (root.gra && !root.gra.menuVidkryte) root.gra.pomi4nyk()
        }
    }

    // The scene view paints into a texture of its own, so a drag repaints the scene alone.
    ScalableImageWidget {
        objectName: "scenaView"
        anchors.fill: parent
        picture: root.stan.si
        pictureScale: Infinity
        lookup: root.stan.lookup
    }

    MouseArea {
        id: dotyk
        objectName: "tyagnennya"
        anchors.fill: parent
        preventStealing: true
        onPressed: (mouse) => {
            root.forceActiveFocus()
            root.stan.natysnuty(Qt.point(mouse.x, mouse.y))
        }
        onPositionChanged: (mouse) => root.stan.pereity(Qt.point(mouse.x, mouse.y))
        onReleased: (mouse) => root.stan.vidpustyty(Qt.point(mouse.x, mouse.y))
        onCanceled: root.stan.skasuvaty()
    }

    // The keyboard's focus ring: on an object, or (while one is held) on the place it would
    // go; two outlines, dark and light, so that it shows on any scene colour.
    Rectangle {
        objectName: "fokus"
        readonly property rect r: root.stan.fokusRect
        // Only while the keys play the scene: a ring left from before the menu would point
        // at an object that Enter no longer reaches.
        visible: root.activeFocus && root.stan.fokusId !== ""
        x: r.x - 8
        y: r.y - 8
        width: r.width + 16
        height: r.height + 16
        radius: 14
        color: "transparent"
        border.width: 5
        border.color: root.stan.pidnyato !== "" ? "#1565c0" : "#e65100"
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
        case Qt.Key_Tab:
        case Qt.Key_Right:
        case Qt.Key_Down: root.stan.fokusDali(); break
        case Qt.Key_Backtab:
        case Qt.Key_Left:
        case Qt.Key_Up: root.stan.fokusNazad(); break
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space: root.stan.tapFokus(); break
        case Qt.Key_H: root.stan.clickOsnovHelper(); break
        case Qt.Key_Escape: if (!root.stan.povernuty()) root.stan.prosytyMenyu(); break
        default: return
        }
        event.accepted = true
    }
}
