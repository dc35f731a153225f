import QtQuick
import QtQuick.Controls
import Tovika

// The message dialog with one "OK".
AppDialog {
    id: dialog
    objectName: "showMessage"
    property string message
    title: "Повідомлення"
    width: Math.min(parent.width - 40, 420)
    Label {
        objectName: "messageText"
        width: parent.width
        wrapMode: Text.Wrap
        // Messages may quote a collection's name as the service sent it.
        textFormat: Text.PlainText
        text: dialog.message
    }
    footer: DialogButtonBox {
        Button {
            objectName: "okButton"
            text: "OK"
            flat: true
            onClicked: dialog.finish(true)
        }
    }
    onOpened: footer.forceActiveFocus()
}
