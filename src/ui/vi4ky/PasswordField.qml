import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A password input whose text is hidden until its eye button shows it, with the validation
// message under it.
ColumnLayout {
    id: field
    property alias text: input.text
    property alias label: input.placeholderText
    property string hint: ""
    property string error: ""
    property bool hidden: true
    property alias input: input
    signal accepted()
    spacing: 0

    TextField {
        id: input
        objectName: "passwordInput"
        Layout.fillWidth: true
        echoMode: field.hidden ? TextInput.Password : TextInput.Normal
        rightPadding: eye.width + 4
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        ToolTip.text: field.hint
        ToolTip.visible: field.hint !== "" && activeFocus && text === ""
        onAccepted: field.accepted()
        ToolButton {
            id: eye
            objectName: "eyeButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            focusPolicy: Qt.NoFocus
            onClicked: field.hidden = !field.hidden
            Accessible.name: field.hidden ? "show" : "hide"
            EyeIcon { anchors.centerIn: parent; struck: !field.hidden; color: input.color }
        }
    }
    Label {
        objectName: "passwordError"
        text: field.error
        visible: text !== ""
        color: Material.color(Material.Red)
        font.pixelSize: 12
    }
}
