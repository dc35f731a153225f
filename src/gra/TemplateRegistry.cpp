#include "TemplateRegistry.h"

TemplateRegistry& TemplateRegistry::instance() {
    // Filled by the shell at start-up: the templates sit above this layer.
    static TemplateRegistry reyestr;
    return reyestr;
}

void TemplateRegistry::zareiestruvaty(const QString& nazva, const QUrl& komponent) {
    komponenty_.insert(nazva, komponent);
}

QUrl TemplateRegistry::komponent(const QString& nazva) const {
    return komponenty_.value(nazva, kartynka());
}

QUrl TemplateRegistry::kartynka() {
    return QUrl(QStringLiteral("qrc:/Tovika/ShablonKartynka.qml"));
}
