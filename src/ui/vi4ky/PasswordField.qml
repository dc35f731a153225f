import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovika

// A password input whose text is hidden until its eye button shows it: its label above it
// stays while typing, and the line under it that holds the validation message is always
// there, so that a message appearing moves nothing.
ColumnLayout {
    id: field
    property alias text: input.text
    property string label: ""
    property string hint: ""
    property string error: ""
    property bool hidden: true
    property alias input: input
    signal accepted()
    spacing: 2

    Label {
        objectName: "passwordLabel"
        text: field.label
        font.pixelSize: 12
        opacity: 0.8
        textFormat: Text.PlainText
        Accessible.ignored: true
    }
    TextField {
        id: input
        objectName: "passwordInput"
        Layout.fillWidth: true
        echoMode: field.hidden ? TextInput.Password : TextInput.Normal
        rightPadding: eye.width + 4
        topPadding: 8
        bottomPadding: 8
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        // Qt gives a password field no accessible name on the accessibility bus, whatever it is
        // told: its description carries the label as well.
        Accessible.name: field.label
        Accessible.description: field.error === "" ? field.label : field.label + ": " + field.error
        ToolTip.text: field.hint
        ToolTip.visible: field.hint !== "" && field.hint !== field.label && activeFocus && text === ""
        onAccepted: field.accepted()
        FocusRing { }
        ToolButton {
            id: eye
            objectName: "eyeButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            focusPolicy: Qt.TabFocus
            onClicked: field.hidden = !field.hidden
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Accessible.name: field.hidden ? L10n.showPassword : L10n.hidePassword
            EyeIcon { anchors.centerIn: parent; struck: !field.hidden; color: input.color }
            FocusRing { }
        }
    }
    Label {
        objectName: "passwordError"
        Layout.fillWidth: true
        Layout.preferredHeight: 16
        text: field.error
        color: Material.theme === Material.Dark ? "#FFB4A9" : "#C62828"
        font.pixelSize: 12
        textFormat: Text.PlainText
        elide: Text.ElideRight
    }
}
