import QtQuick
import Tovika

// Choose the right one. The rules are in EkranVybirPravilnoState.
TemplateScene {
    stan: EkranVybirPravilnoState {}
}
