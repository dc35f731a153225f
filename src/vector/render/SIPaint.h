#pragma once

#include <optional>
#include <vector>

#include "render/SIColor.h"

namespace tv {

/// How a path is filled and stroked.
struct SIPaint {
    SIColor fillColor = SIColor::value(0xff000000);
    SIColor strokeColor = SIColor::none();
    double strokeWidth = 1;
    double strokeMiterLimit = 4;
    SIStrokeJoin strokeJoin = SIStrokeJoin::miter;
    SIStrokeCap strokeCap = SIStrokeCap::butt;
    SIFillType fillType = SIFillType::nonZero;
    std::optional<std::vector<double>> strokeDashArray;
    std::optional<double> strokeDashOffset;

    bool operator==(const SIPaint& o) const = default;
    std::size_t hash() const;
    /// Whether the stroke draws anything (a colour other than none, a width above 0).
    bool strokes() const { return strokeColor.kind() != SIColor::Kind::none && strokeWidth > 0; }
};

} // namespace tv
