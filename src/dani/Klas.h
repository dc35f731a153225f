// Klas: "class", a school class of the catalogue (docs/glossary.md).
#pragma once

#include "dani/Predmet.h"

/// A school class (grade) of the catalogue.
struct Klas {
    int nomer = -1; ///< the class number; -1 for "All"
    NazvyMov name;

    bool operator==(const Klas&) const = default;
};
