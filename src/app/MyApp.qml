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
    title: L10n.title
    // Controls format numbers and dates, and pick their text direction, from this.
    locale: Qt.locale(MovaTema.localeName)

    Material.theme: themeTransition.appliedTheme
    color: Material.backgroundColor
    Behavior on color { ColorAnimation { duration: themeTransition.duration } }

    Shortcut {
        sequence: "F11"
        onActivated: window.visibility = (window.visibility === Window.FullScreen) ? Window.Windowed : Window.FullScreen
    }

    StackView {
        id: navigator
        objectName: "navigator"
        anchors.fill: parent
        initialItem: EkranIgor {}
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
