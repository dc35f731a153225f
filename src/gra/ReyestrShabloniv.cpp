// ReyestrShabloniv: "template registry" (docs/glossary.md).
#include "ReyestrShabloniv.h"

ReyestrShabloniv& ReyestrShabloniv::instance() {
    // Filled by the shell at start-up: the templates sit above this layer.
    static ReyestrShabloniv reyestr;
    return reyestr;
}

void ReyestrShabloniv::zareiestruvaty(const QString& nazva, const QUrl& komponent) {
    komponenty_.insert(nazva, komponent);
}

QUrl ReyestrShabloniv::komponent(const QString& nazva) const {
    return komponenty_.value(nazva, kartynka());
}

QUrl ReyestrShabloniv::kartynka() {
    return QUrl(QStringLiteral("qrc:/Tovika/ShablonKartynka.qml"));
}
