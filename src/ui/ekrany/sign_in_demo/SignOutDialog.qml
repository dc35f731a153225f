import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovika

// Signing out asks for the account's password first.
AppDialog {
    id: dialog
    objectName: "signOutDialog"
    property var handler
    title: L10n.exit
    width: Math.min(parent.width - 40, 420)
    ColumnLayout {
        width: parent.width
        spacing: 8
        Label { text: "Для виходу з облікового запису введіть пароль"; wrapMode: Text.Wrap; Layout.fillWidth: true }
        PasswordField {
            id: password
            objectName: "signOutPassword"
            Layout.fillWidth: true
            label: "Пароль"
            hint: "Пароль"
            text: dialog.handler ? dialog.handler.password : ""
            onTextChanged: if (dialog.handler) dialog.handler.password = text
            onAccepted: dialog.handler.vyity()
            Component.onCompleted: input.forceActiveFocus()
        }
        ProgressBar { Layout.fillWidth: true; indeterminate: true; visible: dialog.handler && dialog.handler.busy }
    }
    footer: DialogButtonBox {
        Button {
            objectName: "exitButton"
            text: L10n.exit
            flat: true
            enabled: !(dialog.handler && dialog.handler.busy)
            onClicked: dialog.handler.vyity()
        }
    }
}
