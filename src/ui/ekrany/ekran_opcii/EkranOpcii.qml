import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovika

// The settings: theme, interface language and sound volume; each choice applies at once.
Page {
    id: page
    objectName: "ekranOpcii"
    property alias ekran: ekran

    EkranOpciiState { id: ekran }

    header: ToolBar {
        height: 64
        Material.background: Material.theme === Material.Dark ? "#263238" : "#e1f5fe"
        Material.foreground: Material.theme === Material.Dark ? "white" : "#263238"
        Material.elevation: 2
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                text: "\u2190"
                font.pixelSize: 22
                onClicked: page.StackView.view.pop()
                Accessible.name: "back"
            }
            Item { Layout.fillWidth: true }
            ToolButton { text: "\u2699  " + L10n.settings; font.pixelSize: 18; focusPolicy: Qt.NoFocus }
            Item { Layout.fillWidth: true }
            MovaButtons { }
        }
    }

    Keys.onEscapePressed: page.StackView.view.pop()

    Flickable {
        anchors.fill: parent
        anchors.margins: 16
        contentHeight: column.implicitHeight
        ScrollBar.vertical: ScrollBar { }
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 4

            Label { text: L10n.theme; font.pointSize: 18; font.bold: true }
            ButtonGroup { id: temy }
            RadioButton {
                objectName: "temaSystem"
                ButtonGroup.group: temy
                text: L10n.system
                checked: ekran.tema === 0
                onClicked: ekran.zberegtyTemu(0)
                focus: true
            }
            RadioButton {
                objectName: "temaDark"
                ButtonGroup.group: temy
                text: "\u263e"
                font.pixelSize: 20
                checked: ekran.tema === 2
                onClicked: ekran.zberegtyTemu(2)
                Accessible.name: "dark"
            }
            RadioButton {
                objectName: "temaLight"
                ButtonGroup.group: temy
                text: "\u2600"
                font.pixelSize: 20
                checked: ekran.tema === 1
                onClicked: ekran.zberegtyTemu(1)
                Accessible.name: "light"
            }

            Item { Layout.preferredHeight: 20 }
            Label { text: L10n.language; font.pointSize: 18; font.bold: true }
            ButtonGroup { id: movy }
            RadioButton {
                objectName: "movaSystem"
                ButtonGroup.group: movy
                text: L10n.system
                checked: ekran.mova === "system"
                onClicked: ekran.vybratyMovu("system")
            }
            Repeater {
                model: MovaTema.supportedLocales
                RadioButton {
                    objectName: "mova_" + modelData.language
                    ButtonGroup.group: movy
                    checked: ekran.mova === modelData.language
                    onClicked: ekran.vybratyMovu(modelData.language)
                    text: ekran.fullName(modelData.language)
                    contentItem: RowLayout {
                        spacing: 20
                        Item { Layout.preferredWidth: parent.parent.indicator.width + 8 }
                        ScalableImageWidget {
                            Layout.preferredWidth: 24
                            Layout.preferredHeight: 24
                            asset: ekran.flag(modelData.country)
                            fit: ScalableImageWidget.Cover
                        }
                        Label { text: ekran.fullName(modelData.language) }
                    }
                }
            }

            Item { Layout.preferredHeight: 20 }
            Label { text: L10n.volume; font.pointSize: 18; font.bold: true }
            RowLayout {
                Layout.fillWidth: true
                Slider {
                    id: volume
                    objectName: "volumeSlider"
                    Layout.preferredWidth: 360
                    from: 0
                    to: 1
                    stepSize: 0.01
                    snapMode: Slider.SnapAlways
                    value: ekran.volume
                    onMoved: ekran.volume = value
                    ToolTip.visible: pressed
                    ToolTip.text: Math.round(value * 100)
                }
                Label { objectName: "volumeLabel"; text: Math.round(volume.value * 100) }
            }

            Item { Layout.preferredHeight: 20 }
            Label { objectName: "versionText"; text: ekran.version; opacity: 0.7 }
        }
    }
}
