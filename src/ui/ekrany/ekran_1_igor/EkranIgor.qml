// EkranIgor: "games screen", the catalogue of collections (docs/glossary.md).
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovika

// The catalogue page ("/"): the top bar with the logo or the search field, the language
// buttons, the login and the profile button; the filters; the grid of cards.
Page {
    id: root
    objectName: "ekranIgor"

    property alias stan: stan
    property alias grid: grid

    EkranIgorState {
        id: stan
        page: root
        onOpenCollection: (kod, name, poshuk, cover, coverUrl) => root.openTopics(kod, name, poshuk, cover, coverUrl)
        onOpenProfile: root.StackView.view.push(Qt.resolvedUrl("SignInDemo.qml"))
    }

    // The one place that opens a collection's topics.
    function openTopics(kod, name, poshuk, cover, coverUrl) {
        root.StackView.view.push(Qt.resolvedUrl("EkranTem.qml"), {
            kodZbirnyka: kod, tekstPoshuku: poshuk, nazvaZbirnyka: name, obkladynka: cover, obkladynkaUrl: coverUrl
        })
    }

    // Back from a collection or the profile menu: marks, houses and the account may have changed.
    StackView.onActivated: {
        stan.rebuild()
        grid.forceActiveFocus()
    }

    header: ToolBar {
        id: bar
        height: 64
        Material.background: Material.theme === Material.Dark ? "#263238" : "#e1f5fe"
        Material.foreground: Material.theme === Material.Dark ? "white" : "#263238"

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 30
            spacing: 8

            Item { Layout.fillWidth: true; Layout.preferredWidth: 1 }

            // The logo, or the search field once the logo was tapped; they cross-fade.
            Item {
                Layout.preferredWidth: 360
                Layout.fillHeight: true
                ScalableImageWidget {
                    id: logo
                    objectName: "logo"
                    anchors.centerIn: parent
                    height: 56
                    width: 200
                    asset: "assets/Tovika.svg"
                    opacity: stan.poleshuku ? 0 : 1
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 1000 } }
                    TapHandler { onTapped: stan.poleshuku = true }
                }
                ToolButton {
                    id: logoButton
                    objectName: "searchButton"
                    anchors.fill: logo
                    visible: !stan.poleshuku
                    activeFocusOnTab: true
                    background: Rectangle { color: "transparent"; border.color: Material.accent; border.width: logoButton.visualFocus ? 2 : 0; radius: 4 }
                    onClicked: {
                        stan.poleshuku = true
                        searchField.forceActiveFocus()
                    }
                }
                TextField {
                    id: searchField
                    objectName: "searchField"
                    anchors.fill: parent
                    anchors.topMargin: 8
                    anchors.bottomMargin: 8
                    visible: opacity > 0
                    opacity: stan.poleshuku ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 1000 } }
                    placeholderText: L10n.enterTitle
                    leftPadding: 36
                    rightPadding: 36
                    text: stan.poshuk
                    onTextEdited: stan.poshuk = text
                    background: Rectangle { color: "#1f000000"; radius: 6 }
                    Keys.onEscapePressed: stan.poleshuku = false
                    Keys.onReturnPressed: grid.forceActiveFocus()
                    Label {
                        text: "\u2315"
                        font.pixelSize: 22
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    ToolButton {
                        objectName: "clearSearch"
                        text: "\u2715"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        height: parent.height
                        width: height
                        onClicked: stan.poleshuku = false
                    }
                }
            }

            Item { Layout.fillWidth: true; Layout.preferredWidth: 1 }

            MovaButtons { }

            Label {
                objectName: "loginLabel"
                textFormat: Text.PlainText
                text: stan.login
                font.pixelSize: 16
                elide: Text.ElideRight
                Layout.maximumWidth: 200
            }
            RoundButton {
                id: profileButton
                objectName: "profileButton"
                Layout.preferredWidth: 52
                Layout.preferredHeight: 52
                flat: true
                Accessible.name: L10n.profile
                onClicked: stan.openProfile()
                ScalableImageWidget {
                    anchors.fill: parent
                    anchors.margins: 6
                    asset: "assets/TovikaProfile.svg"
                }
            }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Material.dividerColor }
    }

    // While the catalogue is asked for: a thin bar under the top bar.
    ProgressBar {
        objectName: "catalogueProgress"
        anchors.top: parent.top
        width: parent.width
        indeterminate: true
        visible: stan.loading
        z: 2
    }

    // The filters, above the cards at all times.
    Pane {
        id: filters
        objectName: "filters"
        width: parent.width
        height: 83
        padding: 0
        z: 2
        Material.elevation: grid.contentY > grid.originY ? 2 : 0
        Row {
            anchors.centerIn: parent
            spacing: 16
            Column {
                Label { text: L10n.clas; font.pixelSize: 12; opacity: 0.7 }
                PlainComboBox {
                    id: klasBox
                    objectName: "klasMenu"
                    width: 180
                    model: stan.klasy
                    currentIndex: stan.klasIndex
                    onActivated: (i) => stan.klasIndex = i
                    Accessible.name: L10n.clas
                }
            }
            Column {
                Label { text: L10n.subject; font.pixelSize: 12; opacity: 0.7 }
                PlainComboBox {
                    id: predmetBox
                    objectName: "predmetMenu"
                    width: 240
                    model: stan.predmety
                    currentIndex: stan.predmetIndex
                    onActivated: (i) => stan.predmetIndex = i
                    Accessible.name: L10n.subject
                }
            }
        }
    }

    // The service was out of reach: the cards are the saved catalogue.
    Pane {
        id: offline
        objectName: "offlineNotice"
        anchors.top: filters.bottom
        width: parent.width
        visible: stan.offlineNotice !== ""
        height: visible ? implicitHeight : 0
        padding: 8
        z: 2
        Material.background: Material.color(Material.Amber, Material.Shade100)
        Row {
            anchors.centerIn: parent
            spacing: 16
            Label {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: stan.offlineNotice
                color: "#3E2723"
                wrapMode: Text.WordWrap
            }
            Button {
                objectName: "offlineRetry"
                text: stan.offlineRetry
                flat: true
                Material.foreground: "#3E2723"
                onClicked: stan.zapytaiZbirnyky()
            }
        }
    }

    GridView {
        id: grid
        objectName: "grid"
        anchors.top: offline.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 8
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        focus: true
        activeFocusOnTab: true
        keyNavigationEnabled: true
        clip: true
        model: stan.kartky
        // As many 2-by-3 cards as fit, none wider than 220.
        readonly property int columns: Math.max(1, Math.ceil((width) / 236))
        cellWidth: Math.floor(width / columns)
        cellHeight: Math.round((cellWidth - 16) * 3 / 2) + 16
        cacheBuffer: cellHeight * 2
        // Cards that leave the view (by scrolling, or by a filter or search) are kept and
        // given the next card to show: building a card costs far more than refilling one.
        reuseItems: true
        footer: Item { width: 1; height: 16 }

        delegate: Kartka {
            width: grid.cellWidth
            height: grid.cellHeight
            isCurrent: GridView.isCurrentItem && grid.activeFocus
            onActivated: stan.activate(model.kod)
            onMenuRequested: stan.offerDelete(model.kod)
            onCancelRequested: stan.cancelInstall(model.kod)
            cancelText: stan.cancelText
            // A card kept for reuse is handed another collection: each one it shows is announced.
            readonly property int kod: model.kod
            onKodChanged: stan.cardShown(kod)
            Component.onCompleted: stan.cardShown(kod)
            onWantsTipChanged: {
                if (wantsTip)
                    cardTip.card = this
                else if (cardTip.card === this)
                    cardTip.card = null
            }
        }

        // The name tip sits under the hovered card: a tip above the card, where the shared
        // one goes, would cover the filters over the first row.
        ToolTip {
            id: cardTip
            objectName: "cardTip"
            property Item card: null
            parent: card ? card : grid
            visible: card !== null
            delay: 600
            text: card ? card.name : ""
            x: card ? (card.width - width) / 2 : 0
            y: card ? card.height - 6 : 0
            // A name is the service's text, shown as typed: as rich text it would fetch the
            // pictures it names and lay out whatever markup it holds.
            contentItem: Text {
                objectName: "cardTipText"
                text: cardTip.text
                textFormat: Text.PlainText
                font: cardTip.font
                color: cardTip.Material.foreground
                wrapMode: Text.Wrap
            }
        }

        Keys.onReturnPressed: if (currentIndex >= 0) stan.activate(stan.kartky.kodAt(currentIndex))
        Keys.onEnterPressed: if (currentIndex >= 0) stan.activate(stan.kartky.kodAt(currentIndex))
        Keys.onMenuPressed: if (currentItem) currentItem.openMenu()
        Keys.onSpacePressed: if (currentIndex >= 0) stan.activate(stan.kartky.kodAt(currentIndex))

        ScrollBar.vertical: ScrollBar { }
    }
}
