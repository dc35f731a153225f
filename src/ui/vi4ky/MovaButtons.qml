import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovika

// The two interface language buttons of a top bar, followed by a gap of 5 % of the window.
RowLayout {
    // In a narrow window the buttons take less room.
    property bool compact: false
    spacing: compact ? 4 : 8

    component MovaButton: Button {
        id: knopka
        property string kod
        highlighted: MovaTema.movaKod === kod
        Material.background: highlighted ? "#0277bd" : "#cfd8dc"
        Material.foreground: highlighted ? "white" : "#263238"
        Layout.preferredWidth: knopka.parent && knopka.parent.compact ? 48 : implicitWidth
        onClicked: MovaTema.zminytyMovu(kod)
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        FocusRing { }
    }
    MovaButton {
        objectName: "buttonUA"
        text: "UA"
        kod: "uk"
        Accessible.name: "Українська"
    }
    MovaButton {
        objectName: "buttonEN"
        text: "EN"
        kod: "en"
        Accessible.name: "English"
    }
    Item { Layout.preferredWidth: Window.width * 0.05 }
}
