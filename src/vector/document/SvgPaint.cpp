/*
 * Works out the property values a node ends up with, from partly filled paints and text styles.
 * takeFrom merges a style-sheet rule into a node's own values in place; cascade then builds a new
 * object from the node and its parent and leaves both untouched. Rules have to be merged before
 * cascading, since an inherited value would otherwise already occupy the field and keep the rule
 * out. Cascading runs from rootDefaults downwards, because it looks one level up and relies on the
 * parent having been cascaded already.
 */
#include "document/SvgPaint.h"

namespace tv {

namespace {
// Being set is what counts, not the value: an alpha of 0 or an empty dash list is kept and not
// replaced by the other side.
template <typename T>
void fill(std::optional<T>& own, const std::optional<T>& other) {
    if (!own && other) own = other;
}
template <typename T>
std::optional<T> ownOr(const std::optional<T>& own, const std::optional<T>& parent) {
    return own ? own : parent;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// SvgPaint

void SvgPaint::takeFrom(const SvgPaint& rule, const WarnF& warn) {
    currentColor = currentColor.orInherit(rule.currentColor, nullptr, warn);
    fillColor = fillColor.orInherit(rule.fillColor, nullptr, warn);
    strokeColor = strokeColor.orInherit(rule.strokeColor, nullptr, warn);
    // A field filled by one rule is closed to the next, so call order decides precedence: with
    // strokeWidth unset, a rule giving 2 followed by one giving 5 leaves 2.
    fill(fillAlpha, rule.fillAlpha);
    fill(strokeAlpha, rule.strokeAlpha);
    fill(strokeWidth, rule.strokeWidth);
    fill(strokeMiterLimit, rule.strokeMiterLimit);
    fill(strokeJoin, rule.strokeJoin);
    fill(strokeCap, rule.strokeCap);
    fill(fillType, rule.fillType);
    fill(clipFillType, rule.clipFillType);
    inClipPath = inClipPath || rule.inClipPath;
    fill(strokeDashArray, rule.strokeDashArray);
    fill(strokeDashOffset, rule.strokeDashOffset);
    fill(hidden, rule.hidden);
    fill(mask, rule.mask);
}

SvgPaint SvgPaint::cascade(const SvgPaint& parent, const SvgIdLookup* idLookup, const WarnF& warn) const {
    SvgPaint r;
    r.currentColor = currentColor.orInherit(parent.currentColor, idLookup, warn);
    r.fillColor = fillColor.orInherit(parent.fillColor, idLookup, warn);
    r.fillAlpha = ownOr(fillAlpha, parent.fillAlpha);
    r.strokeColor = strokeColor.orInherit(parent.strokeColor, idLookup, warn);
    r.strokeAlpha = ownOr(strokeAlpha, parent.strokeAlpha);
    r.strokeWidth = ownOr(strokeWidth, parent.strokeWidth);
    r.strokeMiterLimit = ownOr(strokeMiterLimit, parent.strokeMiterLimit);
    r.strokeJoin = ownOr(strokeJoin, parent.strokeJoin);
    r.strokeCap = ownOr(strokeCap, parent.strokeCap);
    r.fillType = ownOr(fillType, parent.fillType);
    r.clipFillType = ownOr(clipFillType, parent.clipFillType);
    // Once true, this stays true for everything cascaded below; a descendant cannot switch it off.
    r.inClipPath = inClipPath || parent.inClipPath;
    // A node with its own empty list under a parent with {4, 2} gets the empty list, so dashes can
    // be turned off further down.
    r.strokeDashArray = ownOr(strokeDashArray, parent.strokeDashArray);
    r.strokeDashOffset = ownOr(strokeDashOffset, parent.strokeDashOffset);
    r.hidden = ownOr(hidden, parent.hidden);
    // mask is not inherited: a node's own mask is applied by resolution.
    r.userSpace = parent.userSpace;
    return r;
}

// cascade takes userSpace from the parent, so the function given here reaches every paint cascaded
// from this one. Optional fields left unset here stay unset below until a node sets them, so a
// reader of a cascaded paint must still cope with a missing stroke width or alpha.
SvgPaint SvgPaint::rootDefaults(UserSpaceF userSpace) {
    SvgPaint p;
    p.currentColor = SvgColor::current();
    p.fillColor = SvgColor::value(0xFF000000);
    p.strokeColor = SvgColor::none();
    p.inClipPath = false;
    p.userSpace = std::move(userSpace);
    return p;
}

// userSpace is left out because std::function offers no comparison of two targets. An unset field
// differs from a set one whatever its value, so a paint without strokeWidth is not equal to one
// with strokeWidth 1.
bool SvgPaint::operator==(const SvgPaint& o) const {
    return currentColor == o.currentColor && fillColor == o.fillColor && fillAlpha == o.fillAlpha &&
           strokeColor == o.strokeColor && strokeAlpha == o.strokeAlpha && strokeWidth == o.strokeWidth &&
           strokeMiterLimit == o.strokeMiterLimit && strokeJoin == o.strokeJoin && strokeCap == o.strokeCap &&
           fillType == o.fillType && clipFillType == o.clipFillType && inClipPath == o.inClipPath &&
           strokeDashArray == o.strokeDashArray && strokeDashOffset == o.strokeDashOffset && hidden == o.hidden &&
           mask == o.mask;
}

// ---------------------------------------------------------------------------------------------
// SvgTextStyle

void SvgTextStyle::takeFrom(const SvgTextStyle& rule) {
    // Size and weight are pointers that are dereferenced without a test, so they must never be
    // null; "unset" is expressed by an object of the inherit kind instead.
    fontSize = fontSize->orInherit(rule.fontSize);
    fill(fontFamily, rule.fontFamily);
    fill(textAnchor, rule.textAnchor);
    fill(textDecoration, rule.textDecoration);
    fill(fontStyle, rule.fontStyle);
    fontWeight = fontWeight->orInherit(rule.fontWeight);
}

SvgTextStyle SvgTextStyle::cascade(const SvgTextStyle& parent) const {
    SvgTextStyle r;
    r.fontFamily = ownOr(fontFamily, parent.fontFamily);
    r.fontStyle = ownOr(fontStyle, parent.fontStyle);
    r.textAnchor = ownOr(textAnchor, parent.textAnchor);
    r.textDecoration = ownOr(textDecoration, parent.textDecoration);
    r.fontWeight = fontWeight->orInherit(parent.fontWeight);
    r.fontSize = fontSize->orInherit(parent.fontSize);
    return r;
}

SvgTextStyle SvgTextStyle::rootDefaults() {
    SvgTextStyle s;
    s.textAnchor = SITextAnchor::start;
    s.fontStyle = SIFontStyle::normal;
    s.fontWeight = SvgFontWeight::absolute(SIFontWeight::w400);
    s.fontSize = SvgFontSize::absolute(12.0);
    s.textDecoration = SITextDecoration::none;
    return s;
}

// The kind is tested rather than the pointer, so any object of the inherit kind counts as unset. A
// default-constructed style gives true, rootDefaults gives false.
bool SvgTextStyle::isAllInherit() const {
    return !fontFamily && !fontStyle && !textAnchor && !textDecoration &&
           fontWeight->kind() == SvgFontWeight::Kind::Inherit && fontSize->kind() == SvgFontSize::Kind::Inherit;
}

// The pointees are compared, so two styles holding separate but equal size objects are still
// equal.
bool SvgTextStyle::operator==(const SvgTextStyle& o) const {
    return fontFamily == o.fontFamily && fontStyle == o.fontStyle && textAnchor == o.textAnchor &&
           textDecoration == o.textDecoration && fontWeight->equals(*o.fontWeight) && fontSize->equals(*o.fontSize);
}

} // namespace tv
