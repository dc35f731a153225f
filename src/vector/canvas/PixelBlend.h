#pragma once

#include <QImage>
#include <QPoint>

#include "canvas/LayerOp.h"

namespace tv {

/// Pixel operations Qt's painter does not offer: the four non-separable blend
/// modes (hue, saturation, color, luminosity) and the luminance-to-alpha filter.
class PixelBlend {
public:
    /// Whether op must be composited by blendNonSeparable rather than by QPainter.
    static bool isNonSeparable(LayerOp op);

    /// Composites src (premultiplied) onto dst (premultiplied) at offset, with the
    /// given opacity (0..255), using a non-separable blend mode and source-over.
    static void blendNonSeparable(QImage& dst, const QImage& src, QPoint offset, LayerOp op, int alpha);

    /// Replaces every pixel by opaque-white-times-luminance: alpha becomes the
    /// Rec. 709 luminance of the unpremultiplied colour.
    static void lumaToAlpha(QImage& img);

    /// lumaToAlpha followed by source-in onto the image's own pixels, in one pass:
    /// alpha becomes the luminance of the unpremultiplied colour times the pixel's
    /// alpha (each step rounded as the two-step form rounds it).
    static void lumaToCoverage(QImage& img);
};

} // namespace tv
