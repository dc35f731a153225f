#pragma once

#include <QRectF>
#include <optional>

#include "document/SvgGraph.h"

namespace tv {

/// Bounds of a text guessed without laying it out: 0.6 of the font size per
/// character, 1.2 of it per line.
class SvgTextLayoutEstimate {
public:
    static std::optional<QRectF> bounds(const SvgText& text, const SvgTextStyle& inherited);
};

} // namespace tv
