#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace tv {

/// Draws strokes much wider than the canvas. Qt's filler walks the whole outline of
/// such a stroke, whose size follows the width written, not the pixels shown: a
/// width of 1e6 takes minutes. Here the outline is made once, taken to device pixels
/// and cut to the visible area before it is filled, so the cost follows the canvas.
class WideStroke {
public:
    /// Draws path with pen (its brush, width, caps and joins; no dashes) and returns
    /// true when the pen is wider than the visible area's diagonal; otherwise draws
    /// nothing and returns false, and the caller strokes as usual.
    static bool draw(QPainter& painter, const QPainterPath& path, const QPen& pen);

    /// The polygon cut to rect: for every point inside rect the winding number of the
    /// result equals that of the polygon, so the fill there is unchanged.
    static QPolygonF clipped(const QPolygonF& polygon, const QRectF& rect);
};

} // namespace tv
