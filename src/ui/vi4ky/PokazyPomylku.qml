import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovika

// The error dialog for a service status code. No connection ("4") says so in plain words and
// offers to try again (the answer "retry"); a wrong login names what was wrong.
AppDialog {
    id: dialog
    objectName: "pokazyPomylku"
    property string status
    property bool isPhone: false
    property string baseUrl
    // What happened, for the codes the device makes itself.
    property string message
    readonly property bool noConnection: status === "4"
    title: L10n.error
    width: Math.min(parent.width - 40, 460)
    firstFocus: noConnection ? retryButton : closeButton

    Label {
        objectName: "errorMessage"
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: dialog.status === "1" ? (dialog.isPhone ? L10n.wrongNumber : L10n.wrongLogin)
              : dialog.noConnection ? L10n.noConnection : dialog.message
        visible: text !== ""
    }
    footer: DialogButtonBox {
        AppButton {
            id: retryButton
            objectName: "retryButton"
            visible: dialog.noConnection
            text: L10n.retry
            flat: true
            onClicked: dialog.finish("retry")
        }
        AppButton {
            objectName: dialog.status === "1" ? "forgotButton" : "supportButton"
            text: dialog.status === "1" ? L10n.forgot : L10n.support
            flat: true
            onClicked: Qt.openUrlExternally(dialog.status !== "1" ? dialog.baseUrl + "/contact/"
                                            : dialog.isPhone ? dialog.baseUrl + "/auth/lifecell.php"
                                                             : dialog.baseUrl + "/auth/forgot.php?forgot_password=yes")
        }
        AppButton {
            id: closeButton
            objectName: "closeButton"
            text: L10n.close
            flat: true
            onClicked: dialog.finish(false)
        }
    }
}
