import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// The root window with the navigator. A change of language or theme reaches every text and
// colour through its bindings; the navigator, its pages with their state and the open
// dialogs stay as they are.
ApplicationWindow {
    id: window
    objectName: "myApp"
    // The size to open with, and showing the window, are the start-up's: the stored size, or
    // one that fits the screen.
    minimumWidth: 640
    minimumHeight: 360
    title: Preview.active ? L10n.previewTitle + " — " + Preview.path : L10n.title
    // Controls format numbers and dates, and pick their text direction, from this.
    locale: Qt.locale(MovaTema.localeName)

    Material.theme: themeTransition.appliedTheme
    color: Material.backgroundColor
    Behavior on color { ColorAnimation { duration: themeTransition.duration } }

    Shortcut {
        sequence: "F11"
        onActivated: window.visibility = (window.visibility === Window.FullScreen) ? Window.Windowed : Window.FullScreen
    }

    // A preview says so on every screen, and leads to the checker's findings.
    header: Rectangle {
        objectName: "previewBand"
        visible: Preview.active
        height: visible ? 30 : 0
        color: "#FFB300"
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            width: parent.width - findingsButton.width - 36
            elide: Text.ElideMiddle
            color: "black"
            font.bold: true
            text: L10n.previewBand + " " + Preview.path
        }
        Button {
            id: findingsButton
            objectName: "previewFindingsButton"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            height: 28
            topInset: 0; bottomInset: 0
            flat: true
            focusPolicy: Qt.NoFocus
            text: "Findings: " + Preview.errors + " errors, " + Preview.warnings + " warnings"
            onClicked: Preview.findingsOpen = true
        }
    }

    StackView {
        id: navigator
        objectName: "navigator"
        anchors.fill: parent
        initialItem: Preview.active ? previewTopics : catalogue
    }
    Component { id: catalogue; EkranIgor {} }
    Component {
        id: previewTopics
        EkranTem {
            kodZbirnyka: Preview.kod
            katalogMaterialiv: Preview.materials
            perehlyad: true
        }
    }
    Loader {
        active: Preview.active
        sourceComponent: PreviewFindings {}
    }
    Connections {
        target: Preview
        enabled: Preview.active
        // A finding opens its task from any screen: back to the topics, then the game screen.
        function onOpenTask(tema, zada4a, vybir) {
            navigator.pop(null)
            navigator.currentItem.stan.startGry(tema, zada4a)
        }
    }

    // Above the pages and the dialogs: the old look fading out over the new theme.
    ThemeTransition {
        id: themeTransition
        objectName: "themeTransition"
        parent: Overlay.overlay
        anchors.fill: parent
        z: 1000000
        theme: MovaTema.materialTheme
        duration: 200
    }
}
