// Zbirnyk: "collection", one collection of the catalogue (docs/glossary.md).
#include "dani/Zbirnyk.h"

#include <QLocale>

// The first entry with the code wins when a code occurs twice.
QString nazvaMovoyu(const NazvyMov& nazvy, const QString& kodMovy) {
    for (const auto& [kod, nazva] : nazvy) {
        if (kod == kodMovy) return nazva;
    }
    return {};
}

QString nazvyTekst(const NazvyMov& nazvy) {
    QString text = QStringLiteral("{");
    // The separator goes before each entry but the first, so an empty map gives "{}".
    for (qsizetype i = 0; i < nazvy.size(); ++i) {
        if (i > 0) text += QStringLiteral(", ");
        text += nazvy[i].first + QStringLiteral(": ") + nazvy[i].second;
    }
    return text + QLatin1Char('}');
}

QString Predmet::toString() const {
    return nazvyTekst(name) + QStringLiteral(" (kod=") + kod + QLatin1Char(')');
}

// The version is written with the fewest digits that read back as the same number: collection 445
// with version 1.1 ends in "(id=445) 1.1".
QString Zbirnyk::toString() const {
    return name + QStringLiteral(" (id=") + QString::number(id) + QStringLiteral(") ") +
           QString::number(version, 'g', QLocale::FloatingPointShortest);
}

// Built on the first call and kept until exit, so callers may hold the reference.
const Predmet& predmetVsi() {
    static const Predmet vsi{
        QStringLiteral("-1"),
        {{QStringLiteral("en"), QStringLiteral("All")}, {QStringLiteral("uk"), QStringLiteral("Всі")}}};
    return vsi;
}

const Klas& klasVsi() {
    static const Klas vsi{
        -1, {{QStringLiteral("en"), QStringLiteral("All")}, {QStringLiteral("uk"), QStringLiteral("Всі")}}};
    return vsi;
}

const Predmet& matematyka() {
    static const Predmet m{
        QStringLiteral("---"),
        {{QStringLiteral("uk"), QStringLiteral("Математика")}, {QStringLiteral("en"), QStringLiteral("Math")}}};
    return m;
}

// The subject code "---" is the one matematyka() carries, and class -1 is the number of klasVsi(),
// so the three have to change together. Only the cover depends on `bazovaAdresa`, which is joined
// to a path that brings its own slash.
Zbirnyk zbirnyk445(const QString& bazovaAdresa) {
    Zbirnyk z;
    z.predmetId = QStringLiteral("---");
    z.id = 445;
    z.taskCount = 0;
    z.name = QStringLiteral("Дочисловий період");
    z.mova = Mova::uk;
    z.year = {-1};
    z.pictures = bazovaAdresa + QStringLiteral("/upload/iblock/9ca/math_1g_1p.png");
    z.version = 0;
    return z;
}
