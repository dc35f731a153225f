import QtQuick
import Tovika

// Several touches. The rules are in EkranBagatoDotykivState.
TemplateScene {
    stan: EkranBagatoDotykivState {}
}
