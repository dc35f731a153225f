/*
 * Maps enum values to fixed names by using the numeric value as an index into a table per enum.
 * The tables are static, so callers may keep the returned pointers and must not free them.
 */
#include "src/svg_graph/SIEnums.h"

#include <cstddef>

namespace tv {

namespace {
// N is deduced from the table, so the bounds check follows when names are added. A value outside
// the table gives "?" instead of reading past its end.
template <std::size_t N> const char *pick(const char *const (&names)[N], int i) {
    return i >= 0 && std::size_t(i) < N ? names[i] : "?";
}
} // namespace

// As in the other overloads, position decides the name: 0 gives "normal" and 15 "luminosity".
// Reordering or inserting enumerators requires the same change in the table.
const char *toString(SIBlendMode v) {
    static const char *const n[] = {"normal",     "multiply",  "screen",    "overlay",    "darken",    "lighten",
                                    "colorDodge", "colorBurn", "hardLight", "softLight",  "difference", "exclusion",
                                    "hue",        "saturation", "color",    "luminosity"};
    return pick(n, int(v));
}
const char *toString(SIStrokeJoin v) {
    static const char *const n[] = {"miter", "round", "bevel"};
    return pick(n, int(v));
}
const char *toString(SIStrokeCap v) {
    static const char *const n[] = {"butt", "round", "square"};
    return pick(n, int(v));
}
const char *toString(SIFillType v) {
    static const char *const n[] = {"evenOdd", "nonZero"};
    return pick(n, int(v));
}
const char *toString(SIFontStyle v) {
    static const char *const n[] = {"normal", "italic"};
    return pick(n, int(v));
}
// The index is the position, not the weight itself: value 3 gives "w400".
const char *toString(SIFontWeight v) {
    static const char *const n[] = {"w100", "w200", "w300", "w400", "w500", "w600", "w700", "w800", "w900"};
    return pick(n, int(v));
}
const char *toString(SITextAnchor v) {
    static const char *const n[] = {"start", "middle", "end"};
    return pick(n, int(v));
}
const char *toString(SITextDecoration v) {
    static const char *const n[] = {"none", "lineThrough", "overline", "underline"};
    return pick(n, int(v));
}
const char *toString(SIGradientSpreadMethod v) {
    static const char *const n[] = {"pad", "reflect", "repeat"};
    return pick(n, int(v));
}

} // namespace tv
