import QtQuick
import QtQuick.Controls
import Tovika

// The sign-in dialog: the sign-in form, whose outcome goes to the screen that opened it.
AppDialog {
    id: dialog
    objectName: "signInDialog"
    property var handler
    property string baseUrl
    property string partnerHost
    property alias form: form
    title: L10n.authorization
    width: Math.min(parent.width - 32, 640)
    closePolicy: Popup.CloseOnEscape

    FormaAvtoryzacii {
        id: form
        width: parent.width
        handler: dialog.handler
        baseUrl: dialog.baseUrl
        partnerHost: dialog.partnerHost
        onSkip: dialog.finish(false)
    }
}
