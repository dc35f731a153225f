import QtQuick
import QtQuick.Controls
import Tovika

// A button that Enter presses as well as Space, with the application's focus ring.
Button {
    id: control
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    Accessible.name: text
    FocusRing { }
}
