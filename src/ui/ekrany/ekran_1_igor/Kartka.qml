import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovika

// One collection's card: its cover, the pupil's progress, the homework house; a busy card
// (checking, installing, deleting) shows what it waits for and takes no actions.
Item {
    id: card
    objectName: "kartka" + model.kod

    property bool isCurrent: false
    readonly property bool dimmed: !model.installed
    property string cancelText
    // A screen reader names the card by its collection and the pupil's progress in it.
    Accessible.role: Accessible.Button
    Accessible.name: model.name + ", " + model.done + "/" + model.taskCount + (model.busy ? ", " + L10n.pleaseWait : "")
    Accessible.onPressAction: card.activated()
    signal activated()
    signal menuRequested()
    signal cancelRequested()

    Rectangle {
        id: pane
        anchors.fill: parent
        anchors.margins: 8
        radius: 10
        color: Material.theme === Material.Dark ? "#37474f" : "white"
        // The current card wears the application's focus ring colour.
        border.color: card.isCurrent ? (Material.theme === Material.Dark ? "#FFD54F" : "#0D47A1")
                                     : (Material.theme === Material.Dark ? "#546e7a" : "#d6dde3")
        border.width: card.isCurrent ? 3 : 1
        clip: true

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 6
            spacing: 4
            // The cover at 29 by 36.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: width * 36 / 29
                Layout.maximumHeight: pane.height * 0.72
                ScalableImageWidget {
                    objectName: "cover"
                    anchors.fill: parent
                    source: model.cover
                    opacity: card.dimmed ? 0.5 : 1
                    visible: model.hasCover && model.coverUrl === ""
                }
                Image {
                    objectName: "coverImage"
                    anchors.fill: parent
                    source: model.coverUrl
                    sourceSize.width: width
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    opacity: card.dimmed ? 0.5 : 1
                    visible: model.coverUrl !== ""
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    running: !model.hasCover && !model.coverFailed
                    visible: running
                }
                // No cover could be fetched: the collection's name stands in for it.
                Label {
                    objectName: "coverPlaceholder"
                    anchors.fill: parent
                    anchors.margins: 8
                    visible: !model.hasCover && model.coverFailed
                    text: model.name
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 15
                    font.bold: true
                    textFormat: Text.PlainText
                    opacity: card.dimmed ? 0.7 : 1
                }
            }
            // Tasks done out of all.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 22
                Rectangle {
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    color: "white"
                    border.color: "#b0bec5"
                    radius: 11
                    clip: true
                    Rectangle {
                        objectName: "doneBar"
                        height: parent.height
                        width: parent.width * model.done / (model.taskCount + 0.01)
                        color: "#74d6ec"
                        radius: 11
                    }
                    Label {
                        anchors.centerIn: parent
                        text: model.done + "/" + model.taskCount
                        font.weight: Font.Medium
                        color: "#222"
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Label {
                    text: model.searchLabel
                    font.pixelSize: 11
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    elide: Text.ElideRight
                }
                ScalableImageWidget {
                    objectName: "house"
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                    Layout.alignment: Qt.AlignRight | Qt.AlignBottom
                    asset: model.house
                    alignment: Qt.point(1, 1)
                }
            }
        }

        // Busy: a spinner over the cover and a white band saying to wait, with the download's
        // bytes and share while it runs. Made only for a busy card: most cards never are.
        Loader {
            anchors.fill: parent
            active: model.busy
            sourceComponent: busyOverlay
        }
    }

    Component {
        id: busyOverlay
        Item {
            BusyIndicator {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -band.height
                running: true
            }
            Rectangle {
                id: band
                objectName: "waitBand"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: column.implicitHeight + 12
                color: "white"
                Column {
                    id: column
                    anchors.centerIn: parent
                    width: parent.width - 12
                    spacing: 4
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: L10n.pleaseWait
                        fontSizeMode: Text.HorizontalFit
                        font.pixelSize: 18
                        minimumPixelSize: 8
                        color: "#222"
                    }
                    ProgressBar {
                        objectName: "installProgress"
                        width: parent.width
                        visible: model.progress >= 0 || model.progressText !== ""
                        indeterminate: model.progress < 0
                        value: Math.max(0, model.progress)
                    }
                    Label {
                        objectName: "progressText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        visible: text !== ""
                        text: model.progressText
                        font.pixelSize: 11
                        color: "#444"
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 7
                    }
                }
            }
        }
    }

    // Over the whole card: a tap opens or installs, a long press or the right button offers
    // deletion.
    MouseArea {
        id: hover
        readonly property bool hovered: containsMouse
        anchors.fill: parent
        z: 10
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: model.busy ? Qt.BusyCursor : Qt.PointingHandCursor
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) card.openMenu(mouse.x, mouse.y)
            else card.activated()
        }
        onPressAndHold: (mouse) => { if (mouse.button === Qt.LeftButton) card.menuRequested() }
    }

    // A download can be stopped: a slow or endless one would otherwise hold the card. Above
    // the card's mouse area, so that it takes its own clicks.
    Button {
        objectName: "cancelDownload"
        z: 11
        visible: model.downloading
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        text: card.cancelText
        font.pixelSize: 12
        onClicked: card.cancelRequested()
    }

    // The context menu: the right button or the Menu key.
    function openMenu(x, y) {
        menuLoader.active = true
        menuLoader.item.popup(card, x === undefined ? card.width / 2 : x, y === undefined ? card.height / 2 : y)
    }
    // Made at the first use: a menu for each of thousands of cards would cost more than the cards.
    Loader {
        id: menuLoader
        active: false
        sourceComponent: Menu {
            objectName: "cardMenu"
            MenuItem {
                objectName: "deleteItem"
                text: L10n.delete_
                enabled: model.installed
                onTriggered: card.menuRequested()
            }
        }
    }
    // The collection's name as a tip while the pointer rests on the card; the screen shows
    // it, one tip for all cards.
    readonly property bool wantsTip: hover.hovered && !model.busy && visible
    readonly property string name: model.name
}
