#pragma once

#include <cstdint>

namespace tv {

/// How a finished offscreen layer is put onto what lies under it: source-over,
/// source-in (for masks) or one of the sixteen blend modes.
enum class LayerOp : std::uint8_t {
    SourceOver,
    SourceIn,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    HardLight,
    SoftLight,
    Difference,
    Exclusion,
    Hue,
    Saturation,
    Color,
    Luminosity,
};

/// The paint of a layer: its compositing operation, an opacity applied when it is
/// composited, and whether its pixels first become white with the luminance as alpha.
struct LayerPaint {
    LayerOp op = LayerOp::SourceOver;
    int alpha = 255;
    bool lumaFilter = false;
};

} // namespace tv
