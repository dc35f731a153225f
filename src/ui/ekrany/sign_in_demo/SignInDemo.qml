import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovika

// The profile menu: the account, settings, support, closing the application, the version.
Page {
    id: page
    objectName: "signInDemo"
    title: L10n.profile
    property alias stan: stan

    SignInDemoState { id: stan; page: page }

    header: ToolBar {
        height: 64
        Material.background: Material.theme === Material.Dark ? "#263238" : "#e1f5fe"
        Material.foreground: Material.theme === Material.Dark ? "white" : "#263238"
        Material.elevation: 2
        RowLayout {
            anchors.fill: parent
            BackButton {
                Layout.leftMargin: 8
                onClicked: page.StackView.view.pop()
            }
            Item { Layout.fillWidth: true }
            ToolButton { text: "\u263a  " + L10n.profile; font.pixelSize: 18; focusPolicy: Qt.NoFocus; Accessible.role: Accessible.Heading }
            Item { Layout.fillWidth: true }
            MovaButtons { compact: page.width < 820 }
        }
    }

    Keys.onEscapePressed: page.StackView.view.pop()

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 80
        ScrollBar.vertical: ScrollBar { }
        ColumnLayout {
            id: column
            width: Math.min(parent.width - 32, 480)
            anchors.horizontalCenter: parent.horizontalCenter
            y: 80
            spacing: 25

            AppButton {
                objectName: "signInButton"
                visible: !stan.signedIn
                Layout.fillWidth: true
                text: "\u263a  " + L10n.login
                Accessible.name: L10n.login
                highlighted: true
                focus: visible
                onClicked: stan.showSignIn()
            }
            RowLayout {
                visible: stan.signedIn
                Layout.fillWidth: true
                Label { objectName: "accountLogin"; text: stan.login; font.pixelSize: 18; Layout.fillWidth: true; elide: Text.ElideRight }
                AppButton {
                    objectName: "exitButton"
                    text: "\u21aa  " + L10n.exit
                    Accessible.name: L10n.exit
                    flat: true
                    focus: visible
                    onClicked: stan.showSignOut()
                }
            }
            Rectangle { visible: stan.signedIn; Layout.fillWidth: true; height: 1; color: Material.dividerColor }

            AppButton {
                objectName: "settingsButton"
                Layout.fillWidth: true
                text: "\u2699  " + L10n.settings
                Accessible.name: L10n.settings
                onClicked: page.StackView.view.push(Qt.resolvedUrl("EkranOpcii.qml"))
            }
            AppButton {
                objectName: "supportButton"
                Layout.fillWidth: true
                text: "?  " + L10n.support
                Accessible.name: L10n.support
                onClicked: Qt.openUrlExternally(stan.supportUrl)
            }
            AppButton {
                objectName: "closeAppButton"
                Layout.fillWidth: true
                text: "\u2715  " + L10n.close
                Accessible.name: L10n.close
                onClicked: stan.closeApp()
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                opacity: 0.7
                text: L10n.fullScreenHint
                textFormat: Text.PlainText
            }
            Label {
                objectName: "versionText"
                Layout.alignment: Qt.AlignHCenter
                text: stan.version
                opacity: 0.7
            }
        }
    }
}
