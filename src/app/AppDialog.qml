import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovika

// The one kind of dialog every screen uses. It reports to DialogStack when it opens and
// closes, so that "close the dialog on top" reaches it and C++ can wait for its answer.
// It opens with the keyboard on its first field or its default button (`firstFocus`), so
// that typing, Enter, Space and Escape work at once; Escape closes it without an answer,
// which every dialog of the application takes as its cancel action.
Dialog {
    id: dialog

    // What the dialog was closed with; undefined when it closed without an answer
    // (Escape, DialogStack.closeTop(), or close()).
    property var answer
    // What takes the keyboard when the dialog opens: its first field or its default button.
    property Item firstFocus: null

    // Closes the dialog with an answer.
    function finish(value) {
        answer = value
        close()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    // Never taller or wider than the window; what does not fit scrolls in the dialogs that
    // can be tall.
    width: Math.min(implicitWidth, parent ? parent.width - 16 : implicitWidth)
    height: Math.min(implicitHeight, parent ? parent.height - 16 : implicitHeight)
    // The page under a dialog is darkened, in the light and the dark theme alike (the dark
    // theme's own dimming lightens it). A dialog over another darkens less, so that the two
    // together stay a dark backdrop and do not wash the screen out.
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, DialogStack.count > 1 ? 0.3 : 0.55)
    }

    onAboutToShow: {
        answer = undefined
        DialogStack.reportOpening(dialog)
    }
    onOpened: {
        if (firstFocus && firstFocus.visible)
            firstFocus.forceActiveFocus(Qt.TabFocusReason)
        else
            contentItem.forceActiveFocus()
    }
    onAboutToHide: DialogStack.reportClosing(dialog)
    // Standard buttons answer yes or no, unless the dialog gave its own answer already.
    onAccepted: if (answer === undefined) answer = true
    onRejected: if (answer === undefined) answer = false
    onClosed: {
        DialogStack.reportClosed(dialog, answer)
        // A dialog over another hands the keyboard back to the one below, so that its field
        // types and Escape closes it.
        const below = DialogStack.top
        if (below && below !== dialog)
            below.forceActiveFocus(Qt.OtherFocusReason)
    }
}
