#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QRectF>
#include <optional>

#include "render/SIColor.h"

namespace tv {

/// Turns render-graph colours into Qt brushes.
class SIBrush {
public:
    /// The brush for a colour: a value as is, the current colour as opaque black,
    /// none as no brush, a gradient as a gradient brush whose object bounding box
    /// is bbox.
    static std::optional<QBrush> from(const SIColor& color, const QRectF& bbox);

    /// The brush of a gradient over a bounding box.
    static QBrush gradient(const SIGradientColor& g, bool radial, const QRectF& bbox);

    /// Where a colour's brush may paint, in the same space as the brush, when that is
    /// less than everywhere: a radial gradient whose focal circle touches the outer one
    /// from inside covers only the side of their common tangent that holds the circles.
    static std::optional<QPainterPath> coverage(const SIColor& color, const QRectF& bbox);
};

} // namespace tv
