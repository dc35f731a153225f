import QtQuick

// The stand-in registered for the animation template's name.
ShablonZamina {
    vyd: "animacia"
    function startZvuk() { gra.startZvuk() }
}
