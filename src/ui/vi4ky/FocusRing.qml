import QtQuick
import QtQuick.Controls.Material

// The one keyboard focus mark of the application, drawn just outside the control it marks.
// Deep blue in the light theme and amber in the dark one: both stand out at least 3:1 from
// the bars, cards, pages and dialogs the controls sit on, and from the controls' own fills.
Rectangle {
    property Item target: parent
    // Controls show it for focus that came from the keyboard; text fields whenever they type.
    property bool shown: !!target && (target.visualFocus === undefined ? target.activeFocus : target.visualFocus)
    readonly property color ringColor: Material.theme === Material.Dark ? "#FFD54F" : "#0D47A1"
    objectName: "focusRing"
    anchors.fill: target
    anchors.margins: -3
    radius: 6
    color: "transparent"
    border.width: 3
    border.color: ringColor
    visible: shown
    z: 100
}
