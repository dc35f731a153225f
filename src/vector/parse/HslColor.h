#pragma once

#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace tv {

/// The colour functions hsl() and hsla() that design tools export: a hue in degrees (a
/// number, or with "deg"), saturation and lightness as percentages, and an optional
/// alpha (0..1, or a percentage). Commas separate the arguments, or spaces with "/"
/// before the alpha; the two names take the same arguments.
class HslColor {
public:
    /// The ARGB value of the text between the parentheses, or none when it does not fit.
    static std::optional<quint32> fromArguments(QStringView args);

    /// ARGB of a hue in degrees (any value, taken modulo 360) and saturation, lightness
    /// and alpha in 0..1 (clamped).
    static quint32 toArgb(double hue, double saturation, double lightness, double alpha);
};

} // namespace tv
