// ReyestrShabloniv: "template registry" (docs/glossary.md).
#include "ReyestrShabloniv.h"

#include "ui/ekrany/shablony/Shablony.h"

// Maps template names to QML pages. The static is built on the first call, and
// zareiestruvatyShablony() must fill it through its argument, since calling instance() from there
// would re-enter the unfinished initialization.
ReyestrShabloniv& ReyestrShabloniv::instance() {
    static ReyestrShabloniv reyestr = [] {
        ReyestrShabloniv r;
        zareiestruvatyShablony(r);
        return r;
    }();
    return reyestr;
}

void ReyestrShabloniv::zareiestruvaty(const QString& nazva, const QUrl& komponent) {
    komponenty_.insert(nazva, komponent);
}

void ReyestrShabloniv::vydalyty(const QString& nazva) {
    komponenty_.remove(nazva);
}

// An unregistered name gets the picture template, never an empty address.
QUrl ReyestrShabloniv::komponent(const QString& nazva) const {
    return komponenty_.value(nazva, kartynka());
}

QUrl ReyestrShabloniv::kartynka() {
    return QUrl(QStringLiteral("qrc:/Tovika/ShablonKartynka.qml"));
}
