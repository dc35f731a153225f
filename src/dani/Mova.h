// Mova: "language", a content language (docs/glossary.md).
#pragma once

#include <QString>
#include <cstdint>

/// Language of a collection's content; `vsi` (all) is only a filter value.
enum class Mova : std::uint8_t { vsi, uk, pl, en, ru };

/// The value's name ("vsi", "uk", ...).
QString movaNazva(Mova m);
/// The value named by the text ("uk" gives Mova::uk); none of the names gives `vsi`.
Mova movaZNazvy(const QString& nazva);
/// Diagnostic text form: "Mova." and the value's name.
QString movaTekst(Mova m);
