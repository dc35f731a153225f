import QtQuick

// An outlined eye; struck through while the password is shown.
Canvas {
    id: icon
    property bool struck: false
    property color color: "black"
    width: 22
    height: 22
    onStruckChanged: requestPaint()
    onColorChanged: requestPaint()
    onPaint: {
        const c = getContext("2d")
        c.reset()
        c.strokeStyle = icon.color
        c.lineWidth = 1.8
        c.beginPath()
        c.moveTo(1, 11)
        c.quadraticCurveTo(11, -1, 21, 11)
        c.quadraticCurveTo(11, 23, 1, 11)
        c.stroke()
        c.beginPath()
        c.arc(11, 11, 3.5, 0, 2 * Math.PI)
        c.stroke()
        if (icon.struck) {
            c.lineWidth = 2
            c.beginPath()
            c.moveTo(3, 20)
            c.lineTo(19, 2)
            c.stroke()
        }
    }
}
