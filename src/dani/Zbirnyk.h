// Zbirnyk: "collection", one collection of the catalogue (docs/glossary.md).
#pragma once

#include "dani/Klas.h"
#include "dani/Mova.h"
#include "dani/Predmet.h"

#include <QList>
#include <QString>

/// One collection of the catalogue: a book of exercises whose package lies at `path` + id + ".zip".
struct Zbirnyk {
    QString predmetId;
    int id = 0; ///< the collection code: names the package and prefixes every mark key
    int taskCount = 0;
    QString name;
    Mova mova = Mova::uk;
    QList<int> year;    ///< the class numbers the collection is meant for
    QString pictures;   ///< cover picture address
    double version = 0; ///< version of the package on the service

    /// Diagnostic text form: the name, " (id=", the code, ") " and the version.
    QString toString() const;
    bool operator==(const Zbirnyk&) const = default;
};

/// The subject "All" (kod "-1").
const Predmet& predmetVsi();
/// The class "All" (nomer -1).
const Klas& klasVsi();
/// The subject "Math" of the built-in collection (kod "---").
const Predmet& matematyka();
/// The built-in collection 445, shown before any catalogue answer; its cover is on the given service.
Zbirnyk zbirnyk445(const QString& bazovaAdresa);
