import QtQuick
import Tovika

// The scene of a variant whose template name no template plays: a still picture, contained
// and centred on the canvas.
Item {
    property var gra
    objectName: "shablonKartynka"

    ScalableImageWidget {
        objectName: "kartynkaSceny"
        anchors.fill: parent
        picture: gra && gra.scena ? gra.scena.kartynka : null
    }
}
