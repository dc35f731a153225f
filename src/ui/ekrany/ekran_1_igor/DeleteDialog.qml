import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovika

// Asks whether to delete an installed collection.
AppDialog {
    id: dialog
    objectName: "deleteDialog"
    property string name
    title: L10n.delete_
    width: Math.min(parent.width - 40, 460)
    RowLayout {
        width: parent.width
        spacing: 12
        Label { text: "?"; font.pixelSize: 36; font.bold: true; color: Material.accent }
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
        Button { objectName: "noButton"; text: "Ні"; flat: true; focus: true; onClicked: dialog.finish(false) }
        Button { objectName: "yesButton"; text: "Видалити"; flat: true; Material.foreground: Material.Red; onClicked: dialog.finish(true) }
    }
}
