import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovika

// The settings: theme, interface language and sound volume; each choice applies at once.
Page {
    id: page
    objectName: "ekranOpcii"
    title: L10n.settings
    property alias stan: stan

    EkranOpciiState { id: stan }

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
            ToolButton { text: "\u2699  " + L10n.settings; font.pixelSize: 18; focusPolicy: Qt.NoFocus; Accessible.role: Accessible.Heading }
            Item { Layout.fillWidth: true }
            MovaButtons { compact: page.width < 820 }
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

            Label { text: L10n.theme; font.pointSize: 18; font.bold: true; Accessible.role: Accessible.Heading }
            ButtonGroup { id: temy }
            RadioButton {
                objectName: "temaSystem"
                ButtonGroup.group: temy
                text: L10n.system
                checked: stan.tema === 0
                onClicked: stan.zberegtyTemu(0)
                focus: true
                FocusRing { }
            }
            RadioButton {
                objectName: "temaDark"
                ButtonGroup.group: temy
                text: "\u263e"
                font.pixelSize: 20
                checked: stan.tema === 2
                onClicked: stan.zberegtyTemu(2)
                FocusRing { }
                Accessible.name: L10n.dark
                ToolTip.text: L10n.dark
                ToolTip.visible: hovered
                ToolTip.delay: 600
            }
            RadioButton {
                objectName: "temaLight"
                ButtonGroup.group: temy
                text: "\u2600"
                font.pixelSize: 20
                checked: stan.tema === 1
                onClicked: stan.zberegtyTemu(1)
                FocusRing { }
                Accessible.name: L10n.light
                ToolTip.text: L10n.light
                ToolTip.visible: hovered
                ToolTip.delay: 600
            }

            Item { Layout.preferredHeight: 20 }
            Label { text: L10n.language; font.pointSize: 18; font.bold: true; Accessible.role: Accessible.Heading }
            ButtonGroup { id: movy }
            RadioButton {
                objectName: "movaSystem"
                ButtonGroup.group: movy
                text: L10n.system
                checked: stan.mova === "system"
                onClicked: stan.vybratyMovu("system")
                FocusRing { }
            }
            Repeater {
                model: MovaTema.supportedLocales
                RadioButton {
                    objectName: "mova_" + modelData.language
                    ButtonGroup.group: movy
                    checked: stan.mova === modelData.language
                    onClicked: stan.vybratyMovu(modelData.language)
                    text: stan.fullName(modelData.language)
                    Accessible.name: text
                    FocusRing { }
                    contentItem: RowLayout {
                        spacing: 20
                        Item { Layout.preferredWidth: parent.parent.indicator.width + 8 }
                        ScalableImageWidget {
                            Layout.preferredWidth: 24
                            Layout.preferredHeight: 24
                            asset: stan.flag(modelData.country)
                            fit: ScalableImageWidget.Cover
                        }
                        Label { text: stan.fullName(modelData.language) }
                    }
                }
            }

            Item { Layout.preferredHeight: 20 }
            Label { text: L10n.volume; font.pointSize: 18; font.bold: true; Accessible.role: Accessible.Heading }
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
                    value: stan.volume
                    onMoved: stan.volume = value
                    ToolTip.visible: pressed
                    ToolTip.text: Math.round(value * 100)
                    Accessible.name: L10n.volume
                    FocusRing { }
                }
                Label { objectName: "volumeLabel"; text: Math.round(volume.value * 100) }
            }

            Item { Layout.preferredHeight: 20 }
            Label { objectName: "versionText"; text: stan.version; opacity: 0.7 }
        }
    }
}
