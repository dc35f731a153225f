#pragma once

// Enumerations shared by the document model and the render graph.

namespace tv {

enum class SIBlendMode {
    normal,
    multiply,
    screen,
    overlay,
    darken,
    lighten,
    colorDodge,
    colorBurn,
    hardLight,
    softLight,
    difference,
    exclusion,
    hue,
    saturation,
    color,
    luminosity,
};

enum class SIStrokeJoin { miter, round, bevel };

enum class SIStrokeCap { butt, round, square };

enum class SIFillType { evenOdd, nonZero };

enum class SIFontStyle { normal, italic };

// In this order; the order is used for bolder and lighter.
enum class SIFontWeight { w100, w200, w300, w400, w500, w600, w700, w800, w900 };

enum class SITextAnchor { start, middle, end };

enum class SITextDecoration { none, lineThrough, overline, underline };

enum class SIGradientSpreadMethod { pad, reflect, repeat };

} // namespace tv
