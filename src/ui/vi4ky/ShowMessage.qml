import QtQuick
import QtQuick.Controls
import Tovika

// The message dialog with one "OK".
AppDialog {
    id: dialog
    objectName: "showMessage"
    property string message
    // The English twin, when the message has one.
    property string messageEn: ""
    title: L10n.message
    width: Math.min(parent.width - 40, 420)
    firstFocus: okButton
    Label {
        objectName: "messageText"
        width: parent.width
        wrapMode: Text.Wrap
        // Messages may quote a collection's name as the service sent it.
        textFormat: Text.PlainText
        text: L10n.mova === "en" && dialog.messageEn !== "" ? dialog.messageEn : dialog.message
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
