import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovika

// The error dialog for a service status code.
AppDialog {
    id: dialog
    objectName: "pokazyPomylku"
    property string status
    property bool isPhone: false
    property string baseUrl
    // What happened, for the codes the device makes itself.
    property string message
    title: L10n.error
    width: Math.min(parent.width - 40, 420)

    Label {
        objectName: "errorMessage"
        width: parent.width
        wrapMode: Text.Wrap
        text: dialog.status === "1" ? "Неправильний " + (dialog.isPhone ? "номер" : "логін") + "/пароль" : dialog.message
        visible: text !== ""
    }
    footer: DialogButtonBox {
        Button {
            objectName: dialog.status === "1" ? "forgotButton" : "supportButton"
            text: dialog.status === "1" ? L10n.forgot : L10n.support
            flat: true
            onClicked: Qt.openUrlExternally(dialog.status !== "1" ? dialog.baseUrl + "/contact/"
                                            : dialog.isPhone ? dialog.baseUrl + "/auth/lifecell.php"
                                                             : dialog.baseUrl + "/auth/forgot.php?forgot_password=yes")
        }
        Button {
            objectName: "closeButton"
            text: L10n.close
            flat: true
            focus: true
            onClicked: dialog.finish(false)
        }
    }
}
