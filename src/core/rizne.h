// rizne: "miscellaneous", small shared helpers of the application (docs/glossary.md).
#pragma once

#include <QString>
#include <limits>
#include <optional>

/// Small shared helpers of the application.

/// A whole number in decimal, blanks around it allowed (" 12 "); none when the text is not one
/// or the number does not fit `T`. The one reading of the numbers the service and the packages
/// write as text.
template <typename T = int>
std::optional<T> cileChyslo(const QString& tekst) {
    bool ok = false;
    const qlonglong v = tekst.trimmed().toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(v);
}

/// Reads a built-in asset ("assets/domik.svg") as UTF-8 text; empty when it does not exist.
QString daiSvgAsset(const QString& name);
