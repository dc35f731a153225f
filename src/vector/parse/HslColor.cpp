/*
 * Converts the arguments of hsl() and hsla() to a packed ARGB number. The text is cut into three
 * or four parts, each part into number and unit, and the units are checked before toArgb does the
 * arithmetic. Malformed input gives an empty optional, while numbers out of range are wrapped or
 * clamped.
 */
#include "parse/HslColor.h"

#include <QList>
#include <algorithm>
#include <cmath>

#include "syntax/BnfLexer.h"

namespace tv {

namespace {

// One argument: its number and the unit after it ("%", "deg" or nothing).
struct Argument {
    double value;
    // A view into the caller's text, valid only while that text lives.
    QStringView unit;
};

// Strips letters and "%" from the end and parses what is left: "120deg" gives 120 and "deg".
std::optional<Argument> argument(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1].isLetter() || text[end - 1] == u'%')) --end;
    const std::optional<double> v = BnfLexer::parseDouble(text.first(end));
    // An infinite hue would become NaN in fmod, so only finite numbers pass.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return Argument{*v, text.sliced(end)};
}

// The channel climbs from m1 to m2 over the first sixth of the circle, stays until one half, falls
// back by two thirds, and then rests at m1. Callers shift h by up to a third, so one wrap is
// enough.
double hueChannel(double m1, double m2, double h) {
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    if (h * 6 < 1) return m1 + (m2 - m1) * h * 6;
    if (h * 2 < 1) return m2;
    if (h * 3 < 2) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
    return m1;
}

quint32 byte(double v) {
    return quint32(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

} // namespace

quint32 HslColor::toArgb(double hue, double saturation, double lightness, double alpha) {
    // The second fmod brings negative hues into range: -120 becomes 240, then two thirds.
    const double h = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 360.0;
    const double s = std::clamp(saturation, 0.0, 1.0), l = std::clamp(lightness, 0.0, 1.0);
    // m2 and m1 are the highest and lowest channel values. For full saturation at half lightness
    // they are 1 and 0, so hue 0 gives 0xFFFF0000.
    const double m2 = l <= 0.5 ? l * (s + 1) : l + s - l * s;
    const double m1 = l * 2 - m2;
    // Alpha is truncated as rgba() truncates it, so equal alphas give equal bytes.
    const quint32 a = quint32(std::trunc(std::clamp(alpha, 0.0, 1.0) * 255.0));
    return a << 24 | byte(hueChannel(m1, m2, h + 1.0 / 3)) << 16 | byte(hueChannel(m1, m2, h)) << 8 |
           byte(hueChannel(m1, m2, h - 1.0 / 3));
}

std::optional<quint32> HslColor::fromArguments(QStringView args) {
    // Either every separator is a comma, or the arguments stand apart by spaces and a
    // "/" comes before the alpha; the two forms are not mixed.
    QList<QStringView> parts;
    qsizetype slashAt = -1;
    if (args.contains(u',')) {
        if (args.contains(u'/')) return std::nullopt;
        for (QStringView piece : args.split(u',')) {
            piece = piece.trimmed();
            if (piece.isEmpty()) return std::nullopt;
            for (const QChar c : piece)
                if (BnfLexer::isSpace(c)) return std::nullopt;
            parts.append(piece);
        }
    } else {
        qsizetype start = -1;
        // Runs one step past the end with a made-up space, which closes the last part.
        for (qsizetype i = 0; i <= args.size(); ++i) {
            const QChar c = i == args.size() ? QChar(u' ') : args[i];
            if (c != u'/' && !BnfLexer::isSpace(c)) {
                if (start < 0) start = i;
                continue;
            }
            if (start >= 0) parts.append(args.sliced(start, i - start));
            start = -1;
            if (c == u'/') {
                if (slashAt >= 0) return std::nullopt;
                // Holds the number of parts before the slash: 3 for "120 100% 50% / 0.5".
                slashAt = parts.size();
            }
        }
    }
    if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
    if (slashAt >= 0 && (slashAt != 3 || parts.size() != 4)) return std::nullopt;
    std::optional<Argument> hsla[4];
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (!(hsla[i] = argument(parts[i]))) return std::nullopt;
    if (!hsla[0]->unit.isEmpty() && hsla[0]->unit.compare(u"deg", Qt::CaseInsensitive) != 0) return std::nullopt;
    if (hsla[1]->unit != u"%" || hsla[2]->unit != u"%") return std::nullopt;
    double alpha = 1;
    if (hsla[3]) {
        if (hsla[3]->unit == u"%")
            alpha = hsla[3]->value / 100;
        else if (hsla[3]->unit.isEmpty())
            alpha = hsla[3]->value;
        else
            return std::nullopt;
    }
    return toArgb(hsla[0]->value, hsla[1]->value / 100, hsla[2]->value / 100, alpha);
}

} // namespace tv
