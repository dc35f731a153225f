// Predmet: "subject", a school subject of the catalogue (docs/glossary.md).
#pragma once

#include <QList>
#include <QPair>
#include <QString>

/// Names per interface language, in the order the service gave them ("uk" -> "Математика").
using NazvyMov = QList<QPair<QString, QString>>;

/// The name for a language code; "" when there is none.
QString nazvaMovoyu(const NazvyMov& nazvy, const QString& kodMovy);
/// The map's usual text form, "{uk: 1 клас, en: Class 1}", which the structured search matches on.
QString nazvyTekst(const NazvyMov& nazvy);

/// A school subject of the catalogue.
struct Predmet {
    QString kod; ///< the service's code; "-1" for "All"
    NazvyMov name;

    /// Diagnostic text form: the name map, " (kod=", the code and ")".
    QString toString() const;
    bool operator==(const Predmet&) const = default;
};
