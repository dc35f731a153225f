import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovika

// Asks whether to delete an installed collection. It opens on "no": Enter right after a
// slip of the Menu key deletes nothing.
AppDialog {
    id: dialog
    objectName: "deleteDialog"
    property string name
    title: L10n.delete_
    width: Math.min(parent.width - 40, 460)
    firstFocus: noButton
    RowLayout {
        width: parent.width
        spacing: 12
        Label { text: "?"; font.pixelSize: 36; font.bold: true; color: Material.accent; Accessible.ignored: true }
        Label {
            objectName: "deleteText"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            // The name comes from the service: shown as typed, never as markup.
            textFormat: Text.PlainText
            text: L10n.deleteQuestion + " " + dialog.name + "?"
        }
    }
    footer: DialogButtonBox {
        AppButton { id: noButton; objectName: "noButton"; text: L10n.no; flat: true; onClicked: dialog.finish(false) }
        AppButton {
            objectName: "yesButton"
            text: L10n.delete_
            flat: true
            Material.foreground: Material.theme === Material.Dark ? "#FFB4A9" : "#C62828"
            onClicked: dialog.finish(true)
        }
    }
}
