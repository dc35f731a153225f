#pragma once

#include "render/SIPaint.h"
#include "document/SvgPaint.h"

namespace tv {

/// Converts cascaded document paints and colours into render-graph paints.
class SvgPaintConverter {
public:
    /// The render paint of a cascaded paint (hidden and clip-path paints included).
    static SIPaint toSIPaint(const SvgPaint& p);
    /// A colour with an alpha that replaces the colour's own (255 keeps it).
    static SIColor toSIColor(const SvgColor& c, int alpha, const SvgPaint& p);
    /// Whether drawing with the paint can leave anything but white in a mask.
    static bool needsLuma(const SIPaint& p);
    static bool needsLuma(const SIColor& c);
};

} // namespace tv
