import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// The game screen: the template for the scene on show, the menu with the prize, the helper
// figure, the back button and the task strip, on the 1366 by 768 canvas scaled to the window.
Page {
    id: ekran
    objectName: "ekranGry"
    property alias stan: stan
    property alias igry: stan.igry
    property alias tema: stan.tema
    property alias pochatkovyiIndeks: stan.pochatkovyiIndeks

    EkranGryState {
        id: stan
    }

    Connections {
        target: stan
        function onZakryty() {
            if (ekran.StackView.view)
                ekran.StackView.view.pop()
        }
        // The keys follow what the pupil plays: the menu's repeat button while the menu shows,
        // the template otherwise. Left on a button of the hidden menu, Tab would never reach the
        // scene again and Enter would act on whatever the focus fell back to.
        function onOcinkaChanged() { ekran.fokusZaMenyu() }
        function onScenaChanged() { ekran.fokusZaMenyu() }
    }
    function fokusZaMenyu() {
        // A screen on its way out keeps its hands off the focus.
        if (ekran.StackView.view && (ekran.StackView.status === StackView.Deactivating ||
                                     ekran.StackView.status === StackView.Inactive))
            return
        if (stan.menuVidkryte) {
            if (!povtor.activeFocus)
                povtor.forceActiveFocus(Qt.OtherFocusReason)
        } else if (!shablon.activeFocus) {
            shablon.forceActiveFocus(Qt.OtherFocusReason)
        }
    }
    StackView.onDeactivating: stan.deactivate()

    focus: true
    // One rule in every template, and on the still picture: Escape opens the menu, and closes
    // it again, as the helper figure does. The back button leaves.
    Keys.onEscapePressed: stan.pomi4nyk()

    background: Rectangle { color: "#607D8B" }

    Item {
        id: polotno
        objectName: "polotno"
        width: 1366
        height: 768
        anchors.centerIn: parent
        scale: Math.min(ekran.width / width, ekran.height / height)

        Rectangle { anchors.fill: parent; color: "white" }

        Loader {
            id: shablon
            objectName: "shablon"
            anchors.fill: parent
            source: stan.shablonUrl
            // Out of reach while the menu shows; but a template whose tap opened the menu keeps
            // its press until the finger lifts, or its pointer area stays pressed for good and
            // ignores every later tap.
            enabled: !stan.menuVidkryte || (item !== null && item.natysnuto === true)
            // A keyboard-only pupil plays the template at once, without a first tap on it; keys
            // it does not take (Escape with a stand-in, the strip's) still reach the screen.
            focus: true
            onLoaded: item.gra = stan
        }

        BusyIndicator {
            anchors.centerIn: parent
            running: stan.zavantazhennya
            visible: running
        }

        Item {
            id: menu
            objectName: "menu"
            anchors.fill: parent
            opacity: stan.menuVidkryte ? 1 : 0
            visible: opacity > 0
            enabled: stan.menuVidkryte
            Behavior on opacity { NumberAnimation { duration: 500 } }

            Rectangle { anchors.fill: parent; color: "black"; opacity: 0.45 }
            MouseArea { anchors.fill: parent } // the dimmed template takes no input

            // Scenes write their own caption along the top of the canvas, where the menu puts the
            // topic's title. Dimming alone leaves the caption legible under the title, and the two
            // texts read as one garbled line; a band in the theme's colour hides the caption while
            // the menu shows, and the title stands on it alone.
            Rectangle {
                id: polosaNazvy
                objectName: "polosaNazvy"
                width: parent.width
                height: 84
                // Opaque: any see-through leaves a ghost of the caption behind the title.
                color: Material.background
            }
            Rectangle {
                anchors.top: polosaNazvy.bottom
                width: parent.width
                height: 3
                color: "black"
                opacity: 0.18
            }
            Label {
                id: nazva
                objectName: "nazvaTemy"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: polosaNazvy.verticalCenter
                // Clear of the back button on the left, and as far from the right edge.
                width: Math.min(implicitWidth, parent.width - 2 * 140)
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                // The package's title, shown as it is, never as markup.
                textFormat: Text.PlainText
                text: stan.nazvaTemy
                font.pixelSize: 34
                font.bold: true
                readonly property bool temna: Material.theme === Material.Dark
                color: temna ? "white" : "#15476B"
                style: Text.Outline
                styleColor: temna ? "#15476B" : "white"
            }
            KnopkaKartynka {
                id: povtor
                objectName: "povtor"
                x: stan.povtorXY.x; y: stan.povtorXY.y
                source: stan.knopkaPovtor
                onClicked: stan.povtory()
            }
            KnopkaKartynka {
                objectName: "dali"
                x: stan.daliXY.x; y: stan.daliXY.y
                source: stan.knopkaDali
                onClicked: stan.dali()
            }
            KnopkaKartynka {
                objectName: "fonPryzu"
                x: stan.fonPryzuXY.x; y: stan.fonPryzuXY.y
                source: stan.fonPryzu
                focusPolicy: Qt.NoFocus
                onClicked: stan.povtory()
            }
            KnopkaKartynka {
                objectName: "pryz"
                picture: stan.pryz
                pictureScale: 2
                x: stan.pryzXY.x - width / 2
                y: stan.pryzXY.y - height / 2
                onClicked: stan.povtory()
            }
        }

        KnopkaKartynka {
            objectName: "pomi4nyk"
            source: stan.pomi4nykKartynka
            x: stan.pomi4nykXY.x - width / 2
            y: stan.pomi4nykXY.y - height / 2
            onClicked: stan.pomi4nyk()
        }

        KnopkaKartynka {
            objectName: "nazad"
            x: 10; y: 10
            picture: stan.fonNazad
            onClicked: stan.nazad()
        }

        // The author's preview bar, over everything but the strip.
        Loader {
            anchors.fill: parent
            active: stan.igry !== null && stan.igry.perehlyad
            source: "PreviewBar.qml"
            onLoaded: {
                item.stan = stan
                item.shablon = shablon
            }
        }

        Rectangle {
            id: smuga
            objectName: "smuga"
            anchors.bottom: parent.bottom
            width: parent.width
            height: 80
            color: "#E4F5FC"
            Image {
                anchors.fill: parent
                source: "image://tovika/polosaIkonok"
                cache: false
                fillMode: Image.Stretch
            }
            Row {
                anchors.centerIn: parent
                Repeater {
                    model: stan.smuga
                    delegate: AbstractButton {
                        id: zada4a
                        objectName: "zada4a" + index
                        width: 57
                        height: 80
                        focusPolicy: Qt.StrongFocus
                        onClicked: stan.vybraty(index)
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        background: Rectangle {
                            color: modelData.potochna ? "#62C2E0" : "transparent"
                            border.width: zada4a.visualFocus ? 3 : 0
                            border.color: Material.accent
                        }
                        contentItem: Item {
                            ScalableImageWidget {
                                width: 48; height: 48
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: 6
                                picture: modelData.ikonka
                            }
                            Text {
                                anchors.bottom: parent.bottom
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: modelData.nomer
                                font.bold: true
                                font.pixelSize: 16
                                color: "#004E7A"
                            }
                            ScalableImageWidget {
                                width: 22; height: 22
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                visible: !modelData.domik.isNull
                                picture: modelData.domik
                            }
                        }
                    }
                }
            }
        }
    }
}
