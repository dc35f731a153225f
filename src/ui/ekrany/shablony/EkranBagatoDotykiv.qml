import QtQuick
import Tovika

// Several touches. The rules are in EkranBagatoDotykivState.
ShablonStsena {
    stan: EkranBagatoDotykivState {}
}
