#pragma once

// The inheritable property values of a node: its paint and its text style, with merging of a
// style-sheet rule (takeFrom) and inheritance from the parent (cascade).

#include "syntax/SIEnums.h"
#include "document/SvgColor.h"
#include "document/SvgFont.h"
#include "syntax/Warn.h"

#include <QList>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <optional>

namespace tv {

// Yields the document's user-space bounds; a placeholder until the build sets it.
using UserSpaceF = std::function<QRectF()>;

class SvgPaint {
public:
    SvgColor currentColor = SvgColor::inherit(); // the color property
    SvgColor fillColor = SvgColor::inherit();
    std::optional<int> fillAlpha; // 0..255
    SvgColor strokeColor = SvgColor::inherit();
    std::optional<int> strokeAlpha; // 0..255
    std::optional<double> strokeWidth;
    std::optional<double> strokeMiterLimit;
    std::optional<SIStrokeJoin> strokeJoin;
    std::optional<SIStrokeCap> strokeCap;
    std::optional<SIFillType> fillType;
    std::optional<SIFillType> clipFillType;
    bool inClipPath = false;
    std::optional<QList<double>> strokeDashArray; // empty list = none
    std::optional<double> strokeDashOffset;
    std::optional<bool> hidden;
    std::optional<QString> mask; // id of the mask or clip path
    UserSpaceF userSpace;        // empty until the build sets it

    // Fills unset fields from a rule's paint, in place (colours through orInherit without an
    // id map; inClipPath or-ed; userSpace not taken).
    void takeFrom(const SvgPaint& rule, const WarnF& warn);

    // A new paint: colours are own.orInherit(parent's, idLookup, warn); other fields own when
    // set, else parent's; inClipPath or-ed; userSpace the parent's; mask not inherited.
    SvgPaint cascade(const SvgPaint& parent, const SvgIdLookup* idLookup, const WarnF& warn) const;

    // The paint the document root cascades from: fill opaque black, current colour the
    // current-colour kind, stroke none, userSpace as given, everything else unset.
    static SvgPaint rootDefaults(UserSpaceF userSpace);

    // Equal in every field but userSpace.
    bool operator==(const SvgPaint& o) const;
    bool operator!=(const SvgPaint& o) const { return !(*this == o); }
};

class SvgTextStyle {
public:
    std::optional<QStringList> fontFamily;
    std::optional<SIFontStyle> fontStyle;
    std::optional<SITextAnchor> textAnchor;
    std::optional<SITextDecoration> textDecoration;
    SvgFontWeightPtr fontWeight = SvgFontWeight::inherit();
    SvgFontSizePtr fontSize = SvgFontSize::inherit();

    // Fills unset fields from a rule's style, in place (size and weight combined as their
    // orInherit does with a parent).
    void takeFrom(const SvgTextStyle& rule);

    // A new style: size and weight by their orInherit, other fields own when set, else parent's.
    SvgTextStyle cascade(const SvgTextStyle& parent) const;

    // Anchor start, style normal, weight w400, size 12, decoration none, family unset.
    static SvgTextStyle rootDefaults();

    // True when every field is unset (size and weight of the inherit kind).
    bool isAllInherit() const;

    // Fields equal; sizes and weights compared structurally.
    bool operator==(const SvgTextStyle& o) const;
    bool operator!=(const SvgTextStyle& o) const { return !(*this == o); }
};

} // namespace tv
