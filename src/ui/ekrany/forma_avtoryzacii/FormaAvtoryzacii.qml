import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovika

// The sign-in form: a service account on the left, a mobile number on the right, and below
// them "skip" (closes the dialog that holds the form) and "register".
ColumnLayout {
    id: form
    objectName: "formaAvtoryzacii"
    // The object whose signInResult(status, isPhone) handles the outcome.
    property var handler
    property string baseUrl
    property string partnerHost
    property alias stan: stan
    signal skip()
    spacing: 12

    FormaAvtoryzaciiState {
        id: stan
        onCompleted: (status, isPhone) => { if (form.handler) form.handler.signInResult(status, isPhone) }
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
                spacing: 6
                Label { text: "Для користувачів"; Layout.alignment: Qt.AlignRight }
                Label {
                    objectName: "serviceLink"
                    Layout.alignment: Qt.AlignRight
                    text: form.baseUrl.replace(/^[a-z]+:\/\//, "").replace(/[:\/].*$/, "")
                    font.bold: true
                    font.underline: true
                    color: "#1565c0"
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: Qt.openUrlExternally(form.baseUrl) }
                }
                TextField {
                    id: login
                    objectName: "loginInput"
                    Layout.alignment: Qt.AlignRight
                    Layout.preferredWidth: 200
                    placeholderText: "логін"
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    focus: true
                    onTextEdited: stan.login = text
                    onAccepted: accountButton.submit()
                }
                Label {
                    objectName: "loginError"
                    Layout.alignment: Qt.AlignRight
                    text: stan.loginError
                    visible: text !== ""
                    color: Material.color(Material.Red)
                    font.pixelSize: 12
                }
                PasswordField {
                    id: password
                    objectName: "passwordField"
                    Layout.alignment: Qt.AlignRight
                    Layout.preferredWidth: 200
                    label: "пароль"
                    error: stan.passwordError
                    onTextChanged: stan.password = text
                    onAccepted: accountButton.submit()
                }
                RowLayout {
                    Layout.fillWidth: true
                    ScalableImageWidget { asset: "assets/iconTovika.svg"; Layout.preferredWidth: 40; Layout.preferredHeight: 40 }
                    Item { Layout.fillWidth: true }
                    Button {
                        id: accountButton
                        objectName: "accountSignIn"
                        text: L10n.login
                        enabled: !stan.busy
                        Material.background: "#1565c0"
                        Material.foreground: "white"
                        function submit() { stan.signInAccount() }
                        onClicked: submit()
                        Keys.onReturnPressed: submit()
                    }
                }
            }

            Rectangle { Layout.fillHeight: true; width: 1; color: Material.dividerColor }

            // The mobile operator's customers.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 6
                Label { text: "Для користувачів" }
                Label { text: form.partnerHost; font.bold: true }
                TextField {
                    id: phone
                    objectName: "phoneInput"
                    Layout.preferredWidth: 200
                    placeholderText: "тел. номер"
                    leftPadding: prefix.implicitWidth + 4
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    onTextEdited: stan.phone = text
                    onAccepted: phoneButton.submit()
                    Label {
                        id: prefix
                        text: "+380 "
                        anchors.left: parent.left
                        anchors.baseline: parent.baseline
                        opacity: 0.8
                    }
                }
                Label {
                    objectName: "phoneError"
                    text: stan.phoneError
                    visible: text !== ""
                    color: Material.color(Material.Red)
                    font.pixelSize: 12
                }
                PasswordField {
                    id: sms
                    objectName: "smsField"
                    Layout.preferredWidth: 200
                    label: "пароль із SMS"
                    error: stan.smsPasswordError
                    onTextChanged: stan.smsPassword = text
                    onAccepted: phoneButton.submit()
                }
                RowLayout {
                    Layout.fillWidth: true
                    Button {
                        id: phoneButton
                        objectName: "phoneSignIn"
                        text: L10n.login
                        enabled: !stan.busy
                        Material.background: "#ffd600"
                        Material.foreground: "black"
                        function submit() { stan.signInPhone() }
                        onClicked: submit()
                        Keys.onReturnPressed: submit()
                    }
                    Item { Layout.fillWidth: true }
                    ScalableImageWidget { asset: "assets/iconLifecell.svg"; Layout.preferredWidth: 40; Layout.preferredHeight: 40 }
                }
            }
        }
    }

    ProgressBar {
        objectName: "signInProgress"
        Layout.fillWidth: true
        indeterminate: true
        visible: stan.busy
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Button {
            objectName: "skipButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: L10n.skip
            onClicked: form.skip()
        }
        Button {
            objectName: "registerButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: L10n.register_
            onClicked: Qt.openUrlExternally(form.baseUrl + "/auth/pupil.php")
        }
    }
}
