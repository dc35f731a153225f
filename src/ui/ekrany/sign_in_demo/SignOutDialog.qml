import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovika

// Signing out asks for the account's password first; it opens with the keyboard in the field.
AppDialog {
    id: dialog
    objectName: "signOutDialog"
    property var handler
    title: L10n.exit
    width: Math.min(parent.width - 40, 420)
    firstFocus: password.input
    ColumnLayout {
        width: parent.width
        spacing: 8
        Label { text: L10n.signOutPrompt; wrapMode: Text.Wrap; Layout.fillWidth: true; textFormat: Text.PlainText }
        PasswordField {
            id: password
            objectName: "signOutPassword"
            Layout.fillWidth: true
            label: L10n.password
            hint: L10n.password
            text: dialog.handler ? dialog.handler.password : ""
            onTextChanged: if (dialog.handler) dialog.handler.password = text
            onAccepted: dialog.handler.vyity()
        }
        ProgressBar { Layout.fillWidth: true; indeterminate: true; visible: dialog.handler && dialog.handler.busy }
    }
    footer: DialogButtonBox {
        AppButton {
            objectName: "exitButton"
            text: L10n.exit
            flat: true
            enabled: !(dialog.handler && dialog.handler.busy)
            onClicked: dialog.handler.vyity()
        }
    }
}
