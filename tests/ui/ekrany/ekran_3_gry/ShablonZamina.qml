import QtQuick

// A stand-in template: reports right, wrong, done and voicing when the test tells it to.
Item {
    objectName: "zamina"
    property var gra
    property string vyd: "zamina"
    function pravylno(id) { gra.perevirka_pravylno(id) }
    function pomylka(pomi4nyk) { gra.perevirka_pomylka(pomi4nyk) }
    function gotovo() { gra.perevirka_gotovo() }
    function ozvu4ka(id) { gra.ozvu4ka(id) }
    Rectangle { anchors.fill: parent; color: "#FFF8E1" }
}
