import QtQuick
import QtQuick.Controls
import Tovika

// The sign-in dialog: the sign-in form, whose outcome goes to the screen that opened it.
// In a window too low for the whole form it scrolls.
AppDialog {
    id: dialog
    objectName: "signInDialog"
    property var handler
    property string baseUrl
    property string partnerHost
    property alias form: form
    title: L10n.authorization
    width: Math.min(parent.width - 16, 640)
    firstFocus: form.firstField

    contentItem: Flickable {
        id: scroller
        implicitWidth: form.implicitWidth
        implicitHeight: form.implicitHeight
        contentWidth: width
        contentHeight: form.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

        // The keyboard's field or button scrolls into view: in a low window Tab would
        // otherwise walk below the edge.
        function showFocused() {
            const f = scroller.Window.activeFocusItem
            let inForm = false
            for (let p = f; p && !inForm; p = p.parent)
                inForm = p === form
            if (!inForm)
                return
            const top = form.mapFromItem(f, 0, 0).y - 8
            const bottom = top + f.height + 16
            if (top < scroller.contentY)
                scroller.contentY = Math.max(0, top)
            else if (bottom > scroller.contentY + scroller.height)
                scroller.contentY = Math.min(scroller.contentHeight - scroller.height, bottom - scroller.height)
        }
        Connections {
            target: scroller.Window.window
            function onActiveFocusItemChanged() { scroller.showFocused() }
        }

        FormaAvtoryzacii {
            id: form
            width: scroller.width - (scroller.contentHeight > scroller.height ? 12 : 0)
            handler: dialog.handler
            baseUrl: dialog.baseUrl
            partnerHost: dialog.partnerHost
            onSkip: dialog.finish(false)
        }
    }
}
