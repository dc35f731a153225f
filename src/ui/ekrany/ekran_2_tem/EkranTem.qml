import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// The topics screen of one collection: a wrapping carousel of topics, the page buttons along
// the bottom with the large helper figure walking to the page on show.
Page {
    id: ekran
    objectName: "ekranTem"
    property alias stan: stan
    property alias kodZbirnyka: stan.kodZbirnyka
    property alias tekstPoshuku: stan.tekstPoshuku
    property alias katalogMaterialiv: stan.katalogMaterialiv
    property alias perehlyad: stan.perehlyad
    /// Opened from a catalogue card: the collection's name and cover for the opening card.
    /// Without a name the topics show at once.
    property string nazvaZbirnyka: ""
    property var obkladynka
    property string obkladynkaUrl: ""
    readonly property bool zKartky: nazvaZbirnyka !== ""
    title: nazvaZbirnyka

    // The topics load at once under the collection's large card, and fade in over it: 700 ms
    // after the page opens, over 500 ms.
    // The title floats over the top of the page, so the topics keep the whole window.
    Label {
        objectName: "nazvaZbirnyka"
        visible: ekran.zKartky
        z: 3
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        width: Math.min(implicitWidth, parent.width - 160)
        // Texts from the service and from packages are shown as they are, never as markup.
        textFormat: Text.PlainText
        text: ekran.nazvaZbirnyka
        font.pixelSize: 22
        font.bold: true
        elide: Text.ElideRight
        // The band behind the title is white in either theme, and so is the title's outline.
        color: "#15476B"
        style: Text.Outline
        styleColor: "white"
    }
    // The way back to the catalogue for the mouse and a finger; Escape does the same.
    BackButton {
        z: 4
        x: 10
        y: 9
        onClicked: if (ekran.StackView.view && ekran.StackView.view.depth > 1) ekran.StackView.view.pop()
    }
    CollectionIntro {
        id: intro
        anchors.fill: parent
        visible: ekran.zKartky && polotno.opacity < 1
        nazva: ekran.nazvaZbirnyka
        kod: ekran.kodZbirnyka
        obkladynka: ekran.obkladynka
        obkladynkaUrl: ekran.obkladynkaUrl
        z: -1
    }
    SequentialAnimation {
        id: poyava
        running: ekran.zKartky
        PauseAnimation { duration: 200 }
        PauseAnimation { duration: 500 }
        NumberAnimation { targets: [polotno, fonTem]; property: "opacity"; to: 1; duration: 500; easing.type: Easing.InOutQuad }
    }

    IgryState {
        id: stan
        Component.onCompleted: if (perehlyad) Preview.igry = stan
        onVidkrytyGru: function(tema, zada4a) {
            if (!ekran.StackView.view)
                return
            const gra = ekran.StackView.view.push(Qt.resolvedUrl("EkranGry.qml"),
                                                  { igry: stan, tema: tema, pochatkovyiIndeks: zada4a })
            gra.stan.start()
            gra.forceActiveFocus()
        }
        onProkrutyty: function(storinka, tryvalist) {
            karusel.highlightMoveDuration = tryvalist
            karusel.currentIndex = storinka
        }
        onPovernutyStorinku: function(storinka) {
            karusel.highlightMoveDuration = 0
            karusel.currentIndex = storinka
            Qt.callLater(function() { karusel.highlightMoveDuration = 400 })
        }
    }
    StackView.onActivated: {
        stan.onovyty()
        karusel.forceActiveFocus()
        Qt.callLater(ekran.fokusNaStorinku)
    }
    StackView.onDeactivating: stan.deactivate()

    Keys.onEscapePressed: if (ekran.StackView.view && ekran.StackView.view.depth > 1) ekran.StackView.view.pop()

    // The keyboard focus starts, visibly, on the picture of the page on show. The carousel keeps
    // its neighbours built for the slide, off the screen; a focus left on one of them after a
    // turn would be invisible, so it moves to the picture of the page on show too.
    function fokusNaStorinku() {
        const f = ekran.Window.activeFocusItem
        if (!f || !karusel.currentItem)
            return
        if (f === karusel) {
            karusel.currentItem.kartynka.forceActiveFocus(Qt.TabFocusReason)
            return
        }
        for (let p = f.parent; p; p = p.parent) {
            if (p === karusel.currentItem) {
                // Back from a task, the focus returns to the button that opened it: shown as such.
                if (!f.visualFocus) {
                    f.focus = false // a focus set again keeps its old reason, and stays unmarked
                    f.forceActiveFocus(Qt.TabFocusReason)
                }
                return
            }
            if (p === karusel) {
                karusel.currentItem.kartynka.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    background: Rectangle {
        id: fonTem
        color: "#607D8B"
        opacity: ekran.zKartky ? 0 : 1
    }

    Item {
        id: polotno
        opacity: ekran.zKartky ? 0 : 1
        width: 1366
        height: 768
        anchors.centerIn: parent
        scale: Math.min(ekran.width / width, ekran.height / height)

        Rectangle { anchors.fill: parent; color: "white" }
        ScalableImageWidget { anchors.fill: parent; picture: stan.fon }
        Rectangle { width: parent.width; height: 60; color: "white" }

        BusyIndicator {
            anchors.centerIn: parent
            running: !stan.gotovo && stan.pomylka === ""
            visible: running
        }

        Column {
            objectName: "pomylkaZmistu"
            anchors.centerIn: parent
            width: 900
            spacing: 12
            visible: stan.pomylka !== ""
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: L10n.mova === "en" ? "This collection can't be opened" : "Цю збірку не вдалося відкрити"
                font.pixelSize: 28
                font.bold: true
                color: "#15476B"
            }
            Label {
                objectName: "tekstPomylky"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: stan.pomylka
                font.pixelSize: 18
                color: "#B00020"
            }
        }

        PathView {
            id: karusel
            objectName: "karusel"
            y: 103
            width: parent.width
            height: 683 - 103
            visible: stan.gotovo
            model: stan.temy
            currentIndex: stan.potochnaStorinka
            pathItemCount: 3
            preferredHighlightBegin: 0.5
            preferredHighlightEnd: 0.5
            highlightRangeMode: PathView.StrictlyEnforceRange
            snapMode: PathView.SnapOneItem
            highlightMoveDuration: 400
            focus: true
            path: Path {
                startX: -1366; startY: karusel.height / 2
                PathLine { x: 1366 * 2; y: karusel.height / 2 }
            }
            onCurrentIndexChanged: {
                if (stan.gotovo)
                    stan.setStorinka(currentIndex)
                Qt.callLater(ekran.fokusNaStorinku)
            }
            onCurrentItemChanged: Qt.callLater(ekran.fokusNaStorinku)
            onMovementEnded: highlightMoveDuration = 400
            Keys.onLeftPressed: decrementCurrentIndex()
            Keys.onRightPressed: incrementCurrentIndex()

            delegate: Item {
                id: storinka
                required property var modelData
                required property int index
                // Only the page on show takes the keyboard focus: Tab walks what the pupil sees.
                readonly property bool naEkrani: PathView.isCurrentItem
                readonly property alias kartynka: kartynkaTemy
                width: 1366
                height: karusel.height
                Row {
                    x: 10 + 82
                    width: parent.width - 20 - 82 - 250
                    spacing: 41
                    AbstractButton {
                        id: kartynkaTemy
                        objectName: "kartynkaTemy" + storinka.index
                        width: 176; height: 176
                        scale: 0.82
                        focusPolicy: storinka.naEkrani ? Qt.StrongFocus : Qt.NoFocus
                        onClicked: stan.skazhyNazvu(storinka.index)
                        Accessible.name: storinka.modelData.zagolovok + storinka.modelData.nazva
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        background: Item {
                            Rectangle {
                                x: 2; y: 2
                                width: 176; height: 176; radius: 88
                                color: "black"; opacity: 0.26
                            }
                            Rectangle {
                                width: 176; height: 176; radius: 88
                                color: "white"
                                border.width: kartynkaTemy.visualFocus ? 4 : 0
                                border.color: Material.accent
                            }
                        }
                        contentItem: Item {
                            ScalableImageWidget {
                                objectName: "kartynkaTemyObraz"
                                anchors.fill: parent
                                // Clipped to the circle: a square picture's corners would stand out
                                // over the round shadow.
                                clipRadius: width / 2
                                source: storinka.modelData.kartynka
                                fit: ScalableImageWidget.None
                                alignment: Qt.point(-1, -1)
                            }
                        }
                    }
                    Column {
                        width: parent.width - 176 - 41
                        spacing: 30
                        // The title is the package's text: plain, so that markup in it is
                        // shown, never followed; the heading above it is ours.
                        Column {
                            width: parent.width
                            Label {
                                objectName: "zagolovokTemy"
                                width: parent.width
                                textFormat: Text.PlainText
                                text: storinka.modelData.zagolovok
                                font.pixelSize: 18
                                font.bold: true
                                color: "black"
                            }
                            Label {
                                objectName: "nazvaTemyKarusel"
                                width: parent.width
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                text: storinka.modelData.nazva
                                font.pixelSize: 18
                                color: "black"
                            }
                        }
                        Flow {
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: storinka.modelData.zada4i
                                delegate: AbstractButton {
                                    id: knopkaZada4i
                                    objectName: "zada4a" + storinka.index + "_" + index
                                    width: 80; height: 80 + 24
                                    focusPolicy: storinka.naEkrani ? Qt.StrongFocus : Qt.NoFocus
                                    onClicked: stan.startGry(storinka.index, index)
                                    // Its number and the mark earned, for a screen reader.
                                    Accessible.name: L10n.taskButton + " " + modelData.nomer + ", "
                                                     + (modelData.ocinka > 1 ? L10n.mark + " " + modelData.ocinka : L10n.notDone)
                                                     + (modelData.domik.isNull ? "" : ", " + L10n.homework)
                                    Keys.onReturnPressed: clicked()
                                    Keys.onEnterPressed: clicked()
                                    background: Rectangle {
                                        width: 80; height: 80
                                        radius: 10
                                        color: "transparent"
                                        border.width: knopkaZada4i.visualFocus ? 3 : 0
                                        border.color: Material.accent
                                    }
                                    contentItem: Item {
                                        ScalableImageWidget {
                                            width: 80; height: 80
                                            picture: modelData.ikonka
                                        }
                                        ScalableImageWidget {
                                            x: 52; y: 52; width: 28; height: 28
                                            visible: !modelData.domik.isNull
                                            picture: modelData.domik
                                        }
                                        Text {
                                            y: 82
                                            width: 80
                                            horizontalAlignment: Text.AlignHCenter
                                            text: modelData.nomer
                                            font.bold: true
                                            font.pixelSize: 18
                                            color: "#004E7A"
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        ScalableImageWidget {
            objectName: "pomi4nikVelik"
            y: 589
            x: stan.pomi4nykX
            visible: stan.gotovo
            picture: stan.pomi4nikVelik
            Behavior on x { NumberAnimation { duration: 1000; easing.type: Easing.InOutQuad } }
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width; height: 96
            color: "white"
        }

        Row {
            objectName: "storinky"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Math.max(8, (1366 - 80 * Math.max(1, stan.temy.length)) / (stan.temy.length + 1))
            visible: stan.gotovo
            Repeater {
                model: stan.temy
                delegate: AbstractButton {
                    id: knopkaStorinky
                    objectName: "storinka" + index
                    width: 80; height: 72
                    focusPolicy: Qt.StrongFocus
                    readonly property bool potochna: index === stan.potochnaStorinka
                    onClicked: { karusel.highlightMoveDuration = 400; karusel.currentIndex = index }
                    Accessible.name: L10n.topicButton + " " + (index + 1)
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    background: Rectangle {
                        radius: 12
                        color: knopkaStorinky.potochna ? Material.color(Material.DeepPurple) : "#EEF3F7"
                        border.width: knopkaStorinky.visualFocus ? 3 : 0
                        border.color: Material.accent
                    }
                    contentItem: Item {
                        ScalableImageWidget {
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 4; width: 40; height: 40
                            picture: modelData.domik
                        }
                        Text {
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 4
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: index + 1
                            font.bold: true
                            font.pixelSize: 18
                            color: knopkaStorinky.potochna ? "white" : "#15476B"
                        }
                    }
                }
            }
        }
    }
}
