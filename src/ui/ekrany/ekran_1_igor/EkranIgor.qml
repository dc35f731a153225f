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
    // What a screen reader calls the page.
    title: L10n.title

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

    // Below this width the login beside the profile button gives way: the profile button,
    // the only way to settings and sign-out, stays on screen down to the smallest window.
    readonly property bool compact: width < 820

    header: ToolBar {
        id: bar
        height: 64
        Material.background: Material.theme === Material.Dark ? "#263238" : "#e1f5fe"
        Material.foreground: Material.theme === Material.Dark ? "white" : "#263238"

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: root.compact ? 8 : 16
            anchors.rightMargin: root.compact ? 8 : 30
            spacing: root.compact ? 4 : 8

            Item { Layout.fillWidth: true; Layout.preferredWidth: 1 }

            // The logo, or the search field once the logo was tapped; they cross-fade.
            Item {
                Layout.fillWidth: true
                Layout.preferredWidth: 360
                Layout.maximumWidth: 360
                Layout.minimumWidth: 140
                Layout.fillHeight: true
                ScalableImageWidget {
                    id: logo
                    objectName: "logo"
                    anchors.centerIn: parent
                    height: 56
                    width: Math.min(200, parent.width)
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
                    Accessible.name: L10n.search
                    Accessible.description: L10n.enterTitle
                    ToolTip.text: L10n.enterTitle
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    background: Item { }
                    function openSearch() {
                        stan.poleshuku = true
                        searchField.forceActiveFocus()
                    }
                    onClicked: openSearch()
                    Keys.onReturnPressed: openSearch()
                    Keys.onEnterPressed: openSearch()
                    FocusRing { }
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
                    Accessible.name: L10n.search
                    Accessible.description: L10n.enterTitle
                    // The whole hint, which the field is mostly too narrow to show.
                    ToolTip.text: L10n.enterTitle
                    ToolTip.visible: visible && stan.poleshuku && (activeFocus || hovered) && text === ""
                    Keys.onEscapePressed: stan.poleshuku = false
                    Keys.onReturnPressed: grid.forceActiveFocus()
                    FocusRing { shown: searchField.activeFocus }
                    Label {
                        text: "\u2315"
                        font.pixelSize: 22
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.ignored: true
                    }
                    ToolButton {
                        id: clearButton
                        objectName: "clearSearch"
                        text: "\u2715"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        height: parent.height
                        width: height
                        Accessible.name: L10n.clearSearch
                        onClicked: stan.poleshuku = false
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        FocusRing { }
                    }
                }
            }

            Item { Layout.fillWidth: true; Layout.preferredWidth: 1 }

            MovaButtons { compact: root.compact }

            Label {
                objectName: "loginLabel"
                visible: !root.compact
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
                Accessible.name: stan.login === "" ? L10n.profile : L10n.profile + ": " + stan.login
                ToolTip.text: L10n.profile
                ToolTip.visible: hovered
                ToolTip.delay: 600
                onClicked: stan.openProfile()
                Keys.onReturnPressed: stan.openProfile()
                Keys.onEnterPressed: stan.openProfile()
                ScalableImageWidget {
                    anchors.fill: parent
                    anchors.margins: 6
                    asset: "assets/TovikaProfile.svg"
                }
                FocusRing { anchors.margins: 0; radius: width / 2 }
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
                Label { text: L10n.clas; font.pixelSize: 12; opacity: 0.8; Accessible.ignored: true }
                PlainComboBox {
                    id: klasBox
                    // The chosen entry as plain text: the style's read-only field would be a
                    // second, unnamed control for a screen reader.
                    contentItem: Label {
                        objectName: "plainComboText"
                        leftPadding: 12
                        rightPadding: 8
                        text: klasBox.displayText
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        Accessible.ignored: true
                    }
                    objectName: "klasMenu"
                    width: root.compact ? 150 : 180
                    model: stan.klasy
                    currentIndex: stan.klasIndex
                    onActivated: (i) => stan.klasIndex = i
                    Accessible.name: L10n.clas
                    FocusRing { }
                }
            }
            Column {
                Label { text: L10n.subject; font.pixelSize: 12; opacity: 0.8; Accessible.ignored: true }
                PlainComboBox {
                    id: predmetBox
                    // The chosen entry as plain text: the style's read-only field would be a
                    // second, unnamed control for a screen reader.
                    contentItem: Label {
                        objectName: "plainComboText"
                        leftPadding: 12
                        rightPadding: 8
                        text: predmetBox.displayText
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        Accessible.ignored: true
                    }
                    objectName: "predmetMenu"
                    width: root.compact ? 200 : 240
                    model: stan.predmety
                    currentIndex: stan.predmetIndex
                    onActivated: (i) => stan.predmetIndex = i
                    Accessible.name: L10n.subject
                    FocusRing { }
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
        RowLayout {
            anchors.fill: parent
            spacing: 16
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: stan.offlineNotice
                color: "#3E2723"
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            AppButton {
                objectName: "offlineRetry"
                text: stan.offlineRetry
                flat: true
                Material.foreground: "#3E2723"
                Material.theme: Material.Light
                onClicked: stan.zapytaiZbirnyky()
            }
        }
    }

    // The platform's secure store refused: said once, until the pupil has read it.
    Pane {
        id: secrets
        objectName: "secretsNotice"
        anchors.top: offline.bottom
        width: parent.width
        visible: stan.secretsNotKept
        height: visible ? implicitHeight : 0
        padding: 8
        z: 2
        Material.background: Material.color(Material.Amber, Material.Shade100)
        RowLayout {
            anchors.fill: parent
            spacing: 16
            Label {
                objectName: "secretsNoticeText"
                Layout.fillWidth: true
                text: L10n.notKept
                color: "#3E2723"
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            AppButton {
                objectName: "secretsUnderstood"
                text: L10n.understood
                flat: true
                Material.foreground: "#3E2723"
                Material.theme: Material.Light
                onClicked: stan.dismissSecretsNotice()
            }
        }
    }

    // A search or filter that matches nothing says so, with the way back to every card.
    Column {
        objectName: "nothingFound"
        anchors.centerIn: grid
        spacing: 12
        z: 1
        visible: !stan.loading && stan.kartky.count === 0
                 && (stan.poshuk !== "" || stan.klasIndex > 0 || stan.predmetIndex > 0)
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.nothingFound
            font.pixelSize: 20
            textFormat: Text.PlainText
        }
        AppButton {
            objectName: "clearFilters"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.clearSearch
            onClicked: {
                stan.poleshuku = false
                stan.klasIndex = 0
                stan.predmetIndex = 0
                grid.forceActiveFocus()
            }
        }
    }

    GridView {
        id: grid
        objectName: "grid"
        anchors.top: secrets.bottom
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
