// Mova: "language", a content language (docs/glossary.md).
#include "dani/Mova.h"

#include <array>

namespace {
// Must follow the order of the values in `Mova`: both conversions use the position as the enum's
// number.
constexpr std::array<const char*, 5> kNazvy{"vsi", "uk", "pl", "en", "ru"};
}

QString movaNazva(Mova m) {
    return QString::fromLatin1(kNazvy[static_cast<std::size_t>(m)]);
}

Mova movaZNazvy(const QString& nazva) {
    for (std::size_t i = 0; i < kNazvy.size(); ++i) {
        // The match is exact and case-sensitive, so "UK" falls through to `vsi`.
        if (nazva == QLatin1String(kNazvy[i])) return static_cast<Mova>(i);
    }
    return Mova::vsi;
}

QString movaTekst(Mova m) {
    return QStringLiteral("Mova.") + movaNazva(m);
}
