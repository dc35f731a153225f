import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// Everything the checker says about the package on preview, errors first; an entry that
// names a task opens it, on the variant or group it names.
Popup {
    id: root
    objectName: "previewFindings"
    modal: true
    parent: Overlay.overlay
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    width: Math.min(parent.width - 40, 1000)
    height: Math.min(parent.height - 40, 640)
    visible: Preview.findingsOpen
    onClosed: Preview.findingsOpen = false

    contentItem: Column {
        spacing: 8
        Label {
            id: heading
            width: parent.width
            wrapMode: Text.Wrap
            font.bold: true
            font.pixelSize: 18
            text: Preview.path + ": " + Preview.errors + " error(s), " + Preview.warnings + " warning(s)"
                  + (Preview.findings.length === 0 ? ". Nothing wrong." : "")
        }
        ListView {
            objectName: "previewFindingsList"
            width: parent.width
            height: root.availableHeight - heading.height - 8
            clip: true
            model: Preview.findings
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                objectName: "previewFinding" + index
                width: ListView.view.width
                contentItem: Label {
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    color: modelData.severity === "error" ? "#C62828" : "#8D6E00"
                    text: modelData.text
                }
                onClicked: {
                    Preview.findingsOpen = false
                    Preview.openFinding(index)
                }
            }
        }
    }
}
