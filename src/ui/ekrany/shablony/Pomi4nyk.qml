import QtQuick
import Tovika

// The helper figure and its hand pointer, stacked above a template's scene. A tap on the
// figure asks the state for a hint; the hand flies to where the state puts it, growing as
// it goes, and fades out when the state hides it. The state learns of the end of each
// flight and fade.
Item {
    id: root

    property QtObject stan: null

    function sledyty() {
        if (!stan) return
        const tx = stan.pykaX, ty = stan.pykaY
        if (stan.pykaVSpokoi) {
            polit.stop()
            pyka.x = tx
            pyka.y = ty
        } else if (!(polit.running && letX.to === tx && letY.to === ty) && (pyka.x !== tx || pyka.y !== ty)) {
            polit.stop()
            letX.to = tx
            letY.to = ty
            polit.start()
        }
        if (stan.pykaOpacity === 0.99) {
            znykannya.stop()
            pyka.opacity = 0.99
        } else if (pyka.opacity !== stan.pykaOpacity && !(znykannya.running && znykannya.to === stan.pykaOpacity)) {
            znykannya.stop()
            znykannya.to = stan.pykaOpacity
            znykannya.start()
        }
        if (pyka.scale !== stan.pykaScale && !(rist.running && rist.to === stan.pykaScale)) {
            rist.stop()
            rist.to = stan.pykaScale
            rist.start()
        }
    }

    Connections {
        target: root.stan
        function onPykaChanged() { root.sledyty() }
    }
    onStanChanged: if (stan) {
        polit.stop(); znykannya.stop(); rist.stop()
        pyka.x = stan.pykaX; pyka.y = stan.pykaY
        pyka.opacity = stan.pykaOpacity; pyka.scale = stan.pykaScale
    }

    // Both pictures of the figure stay loaded, so switching between them never blinks.
    ScalableImageWidget {
        id: figura1
        objectName: "pomi4nyk1"
        x: 1238
        y: 539
        asset: "assets/pomi4nyk1.svg"
        visible: root.stan !== null && root.stan.pykaVSpokoi
    }
    ScalableImageWidget {
        objectName: "pomi4nyk2"
        x: 1238
        y: 539
        asset: "assets/pomi4nyk2.svg"
        visible: root.stan !== null && !root.stan.pykaVSpokoi
    }
    MouseArea {
        objectName: "pomi4nykTap"
        x: 1238
        y: 539
        width: figura1.width
        height: figura1.height
        onClicked: root.stan.clickOsnovHelper()
    }

    ScalableImageWidget {
        id: pyka
        objectName: "pyka"
        asset: "assets/pyka.svg"
        transformOrigin: Item.TopLeft
        enabled: false
        x: 1307
        y: 626
        opacity: 0
        scale: 0.55
    }

    ParallelAnimation {
        id: polit
        NumberAnimation { id: letX; target: pyka; property: "x"; duration: 1400; easing.type: Easing.InOutCubic }
        NumberAnimation { id: letY; target: pyka; property: "y"; duration: 1400; easing.type: Easing.InOutCubic }
        onFinished: root.stan.pykaTransEnd()
    }
    NumberAnimation {
        id: znykannya
        target: pyka
        property: "opacity"
        duration: 400
        onFinished: root.stan.pykaOpacityEnd()
    }
    NumberAnimation {
        id: rist
        target: pyka
        property: "scale"
        duration: 250
    }
}
