import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A drop-down menu whose entries are texts from the service (class and subject names): the
// shown entry and every entry of the list are plain text. As rich text a name could fetch the
// pictures it names and crash the menu's layout.
ComboBox {
    id: box
    contentItem: Text {
        objectName: "plainComboText"
        leftPadding: 12
        rightPadding: box.indicator ? box.indicator.width + 6 : 6
        text: box.displayText
        textFormat: Text.PlainText
        font: box.font
        color: box.Material.foreground
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    delegate: ItemDelegate {
        required property int index
        required property var modelData
        width: ListView.view ? ListView.view.width : box.width
        highlighted: box.highlightedIndex === index
        contentItem: Text {
            objectName: "plainComboEntry"
            text: modelData
            textFormat: Text.PlainText
            font: box.font
            color: box.Material.foreground
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }
}
