import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// The author's bar over the game screen (F2 shows and hides it): the variant or group on
// show and the others to choose, the scene's file, the checker's findings for this task, and
// the right moves played with the hand. It lies on the 1366 by 768 canvas, so the hand points
// where the template is touched.
Item {
    id: root
    objectName: "previewBar"
    /// The game screen's state and its template's loader.
    property EkranGryState stan: null
    property Item shablon: null
    property bool shown: true
    /// The panel covers part of the scene: it moves to the other side to uncover it.
    property bool onLeft: false

    onStanChanged: Preview.gra = stan
    Component.onDestruction: if (Preview.gra === stan) Preview.gra = null

    Shortcut {
        sequence: "F2"
        onActivated: root.shown = !root.shown
    }

    Rectangle {
        id: panel
        objectName: "previewPanel"
        visible: root.shown
        x: root.onLeft ? 8 : parent.width - width - 8
        y: 92
        width: 470
        height: Math.min(column.implicitHeight + 20, parent.height - 92 - 90)
        radius: 8
        color: "#E6263238"
        clip: true
        // The panel's own clicks never reach the template under it.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

        Column {
            id: column
            x: 10; y: 10
            width: parent.width - 20
            spacing: 6

            Label {
                objectName: "previewOnShow"
                width: parent.width
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "white"
                font.bold: true
                font.pixelSize: 16
                text: Preview.onShow
            }
            Label {
                objectName: "previewScene"
                width: parent.width
                elide: Text.ElideMiddle
                color: "#B0BEC5"
                font.pixelSize: 14
                text: stan ? stan.failSceny + "  ·  " + stan.shablon : ""
            }
            Flow {
                width: parent.width
                spacing: 4
                Repeater {
                    model: Preview.choices
                    delegate: Button {
                        objectName: "previewChoice" + index
                        focusPolicy: Qt.NoFocus
                        flat: root.stan && root.stan.vybir !== index
                        highlighted: root.stan && root.stan.vybir === index
                        font.pixelSize: 13
                        text: modelData
                        onClicked: Preview.choose(index)
                    }
                }
            }
            Row {
                spacing: 8
                Button {
                    objectName: "previewShowMoves"
                    focusPolicy: Qt.NoFocus
                    text: Preview.showing ? "Stop" : "Show right moves"
                    onClicked: Preview.showing ? Preview.stopShowing() : Preview.showRightMoves(root.shablon)
                }
                Button {
                    objectName: "previewMoveSide"
                    focusPolicy: Qt.NoFocus
                    flat: true
                    text: root.onLeft ? "→" : "←"
                    onClicked: root.onLeft = !root.onLeft
                }
                Button {
                    objectName: "previewAllFindings"
                    focusPolicy: Qt.NoFocus
                    flat: true
                    text: "All findings (" + Preview.findings.length + ")"
                    onClicked: Preview.findingsOpen = true
                }
            }
            Label {
                visible: Preview.showProblem !== ""
                width: parent.width
                wrapMode: Text.Wrap
                color: "#FFAB91"
                font.pixelSize: 13
                text: Preview.showProblem
            }
            Label {
                objectName: "previewTaskFindings"
                width: parent.width
                wrapMode: Text.Wrap
                color: "white"
                font.pixelSize: 13
                text: Preview.taskFindings.length === 0 ? "The checker finds nothing wrong with this task."
                                                        : Preview.taskFindings.length + " finding(s) for this task:"
            }
            Repeater {
                model: Preview.taskFindings
                delegate: Label {
                    width: column.width
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: modelData.severity === "error" ? "#FF8A80" : "#FFE082"
                    text: "• " + modelData.severity + ": " + modelData.file
                          + (modelData.where !== "" ? " [" + modelData.where + "]" : "") + ": " + modelData.what
                          + (modelData.fix !== "" ? "\n   fix: " + modelData.fix : "")
                }
            }
        }
    }

    // The hand that plays the right moves.
    ScalableImageWidget {
        objectName: "previewHand"
        visible: Preview.showing
        asset: "assets/pyka.svg"
        x: Preview.hand.x - 12
        y: Preview.hand.y - 4
        Behavior on x { enabled: Preview.handGlides; NumberAnimation { duration: 500 * Preview.pace; easing.type: Easing.InOutQuad } }
        Behavior on y { enabled: Preview.handGlides; NumberAnimation { duration: 500 * Preview.pace; easing.type: Easing.InOutQuad } }
    }
}
