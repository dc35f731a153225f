import QtQuick
import QtQuick.Controls
import Tovika

// The one kind of dialog every screen uses. It reports to DialogStack when it opens and
// closes, so that "close the dialog on top" reaches it and C++ can wait for its answer.
Dialog {
    id: dialog

    // What the dialog was closed with; undefined when it closed without an answer
    // (Escape, DialogStack.closeTop(), or close()).
    property var answer

    // Closes the dialog with an answer.
    function finish(value) {
        answer = value
        close()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true

    onAboutToShow: {
        answer = undefined
        DialogStack.reportOpening(dialog)
    }
    onAboutToHide: DialogStack.reportClosing(dialog)
    // Standard buttons answer yes or no, unless the dialog gave its own answer already.
    onAccepted: if (answer === undefined) answer = true
    onRejected: if (answer === undefined) answer = false
    onClosed: DialogStack.reportClosed(dialog, answer)
}
