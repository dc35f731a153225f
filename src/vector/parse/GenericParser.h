#pragma once

// Readers of attribute values shared by the SVG parser: lengths with units and percentages,
// number lists, opacities, string lists, colours and transform lists.

#include "syntax/Affine.h"
#include "document/SvgColor.h"
#include "syntax/Warn.h"
#include "syntax/BnfLexer.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tv {

// Turns a percentage number (50 for "50%") into a value.
using PercentF = std::function<double(double)>;

class GenericParser {
public:
    explicit GenericParser(WarnF warn = {});
    virtual ~GenericParser();

    // Receives every warning of the parse (may be empty: then warnings are dropped).
    WarnF warnF;
    // Length suffixes already reported; "px" and "" need no report.
    QSet<QString> unitsSeen{QStringLiteral("px"), QString()};

    void warn(const QString& message) const {
        if (warnF) warnF(message);
    }

    // A length: none when absent or exactly "inherit"; a number, with units cm/mm/in/em
    // converted; "%" through the percent function when one is given; other suffixes ignored
    // with one warning per suffix and parse. No number warns and gives none.
    std::optional<double> getFloat(const std::optional<QString>& text, const PercentF& percent = {});

    // None when absent; "none" (any case) an empty list; else numbers until one fails ("%"
    // after a number applies the percent function when one is given).
    std::optional<QList<double>> getFloatList(const std::optional<QString>& text, const PercentF& percent = {});

    // getFloat without percentages, clamped to 0..1, times 255, rounded.
    std::optional<int> getAlpha(const std::optional<QString>& text);

    // Split on "\s*,\s*", pieces as written.
    static QStringList getStringList(const QString& text);

    // A colour from the trimmed value: absent or "inherit" the inherit kind, "none",
    // "currentColor", url(#id) a reference (url(#id) followed by a colour: one with that
    // fallback), else getColor (none when that gives none).
    SvgColor getSvgColor(const std::optional<QString>& trimmed);

    // ARGB from a lower-cased colour text: #rgb, #rrggbb, #aarrggbb, rgb(), rgba(), hsl(),
    // hsla(), a colour keyword or "transparent". Warns and gives none (or black for an
    // unknown name) on bad syntax; throws NumberFormatError for a bad hex digit or a
    // component that is not an integer.
    std::optional<quint32> getColor(const QString& lowerCased);

    // The transform list applied after the existing transform; absent text gives the existing
    // transform; an identity result gives none.
    std::optional<MutableAffine> getTransform(const std::optional<MutableAffine>& existing,
                                              const std::optional<QString>& text);

    // The standard ARGB value of a colour keyword (lower case), or none.
    static std::optional<quint32> namedColor(QStringView lowerCasedName);

private:
    QList<double> getTransformArgs(const QString& args);
    quint32 colorComponent(const QString& s);
};

} // namespace tv
