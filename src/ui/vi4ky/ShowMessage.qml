import QtQuick
import QtQuick.Controls
import Tovika

// The message dialog with one "OK".
AppDialog {
    id: dialog
    objectName: "showMessage"
    property string message
    title: L10n.message
    width: Math.min(parent.width - 40, 420)
    firstFocus: okButton
    Label {
        objectName: "messageText"
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: dialog.message
    }
    footer: DialogButtonBox {
        AppButton {
            id: okButton
            objectName: "okButton"
            text: "OK"
            flat: true
            onClicked: dialog.finish(true)
        }
    }
}
