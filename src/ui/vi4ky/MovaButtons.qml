import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovika

// The two interface language buttons of a top bar, followed by a gap of 5 % of the window.
RowLayout {
    spacing: 8
    Button {
        objectName: "buttonUA"
        text: "UA"
        highlighted: MovaTema.movaKod === "uk"
        Material.background: highlighted ? "#0288d1" : "#cfd8dc"
        Material.foreground: highlighted ? "white" : "#263238"
        onClicked: MovaTema.zminytyMovu("uk")
    }
    Button {
        objectName: "buttonEN"
        text: "EN"
        highlighted: MovaTema.movaKod === "en"
        Material.background: highlighted ? "#0288d1" : "#cfd8dc"
        Material.foreground: highlighted ? "white" : "#263238"
        onClicked: MovaTema.zminytyMovu("en")
    }
    Item { Layout.preferredWidth: Window.width * 0.05 }
}
