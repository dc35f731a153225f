#pragma once

#include <QPainterPath>
#include <QPointF>

namespace tv {

/// Converts an SVG endpoint arc into cubic Bézier segments on a QPainterPath,
/// with SVG's rules for degenerate arcs: equal end points draw nothing, a zero
/// radius draws a straight line, and radii too small to reach are scaled up.
class SvgArc {
public:
    /// Appends the arc from the path's current point to `to`. rotation is in radians;
    /// clockwise is SVG's sweep flag (positive angles, which run clockwise on screen).
    static void append(QPainterPath& path, QPointF to, QPointF radius, double rotation, bool largeArc, bool clockwise);
};

} // namespace tv
