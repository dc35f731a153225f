import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// The root window. A change of language or theme rebuilds everything below it at once.
ApplicationWindow {
    id: window
    objectName: "myApp"
    width: 1366
    height: 768
    minimumWidth: 640
    minimumHeight: 360
    visible: true
    title: L10n.title

    Material.theme: MovaTema.materialTheme
    color: Material.backgroundColor
    Behavior on color { ColorAnimation { duration: 200 } }

    Shortcut {
        sequence: "F11"
        onActivated: window.visibility = (window.visibility === Window.FullScreen) ? Window.Windowed : Window.FullScreen
    }

    Loader {
        id: root
        objectName: "rootLoader"
        anchors.fill: parent
        sourceComponent: navigator
    }

    Connections {
        target: MovaTema
        function onMovaTemaChanged() {
            root.active = false
            root.active = true
        }
    }

    Component {
        id: navigator
        StackView {
            objectName: "navigator"
            initialItem: EkranIgor {}
        }
    }
}
