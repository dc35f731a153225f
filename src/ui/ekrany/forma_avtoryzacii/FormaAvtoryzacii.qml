import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovika

// The sign-in form: a service account on the left, a mobile number on the right, and below
// them "skip" (closes the dialog that holds the form) and "register". Every input has a label
// above it that stays while typing and a line under it kept for its message, so that the
// form neither loses what a field is for nor jumps when a message appears.
ColumnLayout {
    id: form
    objectName: "formaAvtoryzacii"
    // The object whose signInResult(status, isPhone) handles the outcome.
    property var handler
    property string baseUrl
    property string partnerHost
    property alias stan: stan
    // Where the keyboard starts: typing goes to the login at once.
    readonly property Item firstField: login
    readonly property bool temna: Material.theme === Material.Dark
    signal skip()
    spacing: 12

    FormaAvtoryzaciiState {
        id: stan
        onCompleted: (status, isPhone) => { if (form.handler) form.handler.signInResult(status, isPhone) }
    }
    // "Try again" after no connection sends the same request again.
    Connections {
        target: form.handler
        ignoreUnknownSignals: true
        function onRetrySignIn() { stan.retry() }
    }

    component FieldLabel: Label {
        font.pixelSize: 12
        opacity: 0.8
        textFormat: Text.PlainText
        Accessible.ignored: true
    }
    component MessageLine: Label {
        Layout.fillWidth: true
        Layout.preferredHeight: 16
        font.pixelSize: 12
        color: Material.theme === Material.Dark ? "#FFB4A9" : "#C62828"
        textFormat: Text.PlainText
        elide: Text.ElideRight
    }

    Pane {
        Layout.fillWidth: true
        Material.elevation: 2
        padding: 16
        RowLayout {
            anchors.fill: parent
            spacing: 16

            // The service account.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 2
                Label { text: L10n.forUsers; Layout.alignment: Qt.AlignRight; textFormat: Text.PlainText }
                Label {
                    id: link
                    objectName: "serviceLink"
                    Layout.alignment: Qt.AlignRight
                    Layout.bottomMargin: 8
                    text: form.baseUrl.replace(/^[a-z]+:\/\//, "").replace(/[:\/].*$/, "")
                    textFormat: Text.PlainText
                    font.bold: true
                    font.underline: true
                    // Blue that reads on the card in either theme (at least 4.5:1).
                    color: form.temna ? "#90CAF9" : "#1565C0"
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    Accessible.onPressAction: Qt.openUrlExternally(form.baseUrl)
                    Keys.onReturnPressed: Qt.openUrlExternally(form.baseUrl)
                    Keys.onEnterPressed: Qt.openUrlExternally(form.baseUrl)
                    Keys.onSpacePressed: Qt.openUrlExternally(form.baseUrl)
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: Qt.openUrlExternally(form.baseUrl) }
                    FocusRing { shown: link.activeFocus }
                }
                FieldLabel {
                    text: L10n.loginLabel
                    Layout.fillWidth: true
                    Layout.maximumWidth: 240
                    Layout.alignment: Qt.AlignRight
                }
                TextField {
                    id: login
                    objectName: "loginInput"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 240
                    Layout.alignment: Qt.AlignRight
                    topPadding: 8
                    bottomPadding: 8
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    Accessible.name: L10n.loginLabel
                    Accessible.description: stan.loginError
                    onTextEdited: stan.login = text
                    onAccepted: accountButton.submit()
                    FocusRing { }
                }
                MessageLine {
                    objectName: "loginError"
                    Layout.maximumWidth: 240
                    Layout.alignment: Qt.AlignRight
                    text: stan.loginError
                }
                PasswordField {
                    id: password
                    objectName: "passwordField"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 240
                    Layout.alignment: Qt.AlignRight
                    label: L10n.passwordLabel
                    error: stan.passwordError
                    onTextChanged: stan.password = text
                    onAccepted: accountButton.submit()
                }
                RowLayout {
                    Layout.fillWidth: true
                    ScalableImageWidget { asset: "assets/iconTovika.svg"; Layout.preferredWidth: 40; Layout.preferredHeight: 40 }
                    Item { Layout.fillWidth: true }
                    AppButton {
                        id: accountButton
                        objectName: "accountSignIn"
                        text: L10n.login
                        enabled: !stan.busy
                        Material.background: "#1565c0"
                        Material.foreground: "white"
                        function submit() { stan.signInAccount() }
                        onClicked: submit()
                    }
                }
            }

            Rectangle { Layout.fillHeight: true; width: 1; color: Material.dividerColor }

            // The mobile operator's customers.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 2
                Label { text: L10n.forUsers; textFormat: Text.PlainText }
                Label { text: form.partnerHost; font.bold: true; textFormat: Text.PlainText; Layout.bottomMargin: 8 }
                FieldLabel { text: L10n.phoneLabel }
                TextField {
                    id: phone
                    objectName: "phoneInput"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 240
                    topPadding: 8
                    bottomPadding: 8
                    leftPadding: prefix.implicitWidth + 4
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    Accessible.name: L10n.phoneLabel
                    Accessible.description: stan.phoneError
                    onTextEdited: stan.phone = text
                    onAccepted: phoneButton.submit()
                    FocusRing { }
                    Label {
                        id: prefix
                        text: "+380 "
                        anchors.left: parent.left
                        anchors.baseline: parent.baseline
                        opacity: 0.8
                        Accessible.ignored: true
                    }
                }
                MessageLine {
                    objectName: "phoneError"
                    Layout.maximumWidth: 240
                    text: stan.phoneError
                }
                PasswordField {
                    id: sms
                    objectName: "smsField"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 240
                    label: L10n.smsPasswordLabel
                    error: stan.smsPasswordError
                    onTextChanged: stan.smsPassword = text
                    onAccepted: phoneButton.submit()
                }
                RowLayout {
                    Layout.fillWidth: true
                    AppButton {
                        id: phoneButton
                        objectName: "phoneSignIn"
                        text: L10n.login
                        enabled: !stan.busy
                        Material.background: "#ffd600"
                        Material.foreground: "black"
                        function submit() { stan.signInPhone() }
                        onClicked: submit()
                    }
                    Item { Layout.fillWidth: true }
                    ScalableImageWidget { asset: "assets/iconLifecell.svg"; Layout.preferredWidth: 40; Layout.preferredHeight: 40 }
                }
            }
        }
    }

    // Always there, so that the buttons below do not move while a request is on its way.
    ProgressBar {
        objectName: "signInProgress"
        Layout.fillWidth: true
        indeterminate: stan.busy
        opacity: stan.busy ? 1 : 0
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        AppButton {
            objectName: "skipButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: L10n.skip
            onClicked: form.skip()
        }
        AppButton {
            objectName: "registerButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: L10n.register_
            onClicked: Qt.openUrlExternally(form.baseUrl + "/auth/pupil.php")
        }
    }
}
