/*
 * Takes over strokes whose device-space width exceeds the visible diagonal and fills them as
 * polygons already cut to the visible area. draw() measures the pen against the painter's viewport
 * and clip, turns the path into an outline, maps it to device pixels and passes each subpath
 * through clipped(), which cuts against the four sides in turn. The pieces are gathered in one
 * winding-filled path and drawn under an identity transform. A false return leaves the painter
 * untouched, so the caller can still stroke normally.
 */
#include "canvas/WideStroke.h"

#include <QPainterPathStroker>
#include <cmath>

namespace tv {

namespace {

// One edge of the rectangle at a time (Sutherland-Hodgman); a convex window keeps
// every point inside it with the same winding number.
template <typename Inside, typename Cross>
QPolygonF clipEdge(const QPolygonF& in, Inside inside, Cross cross) {
    QPolygonF out;
    if (in.isEmpty()) return out;
    out.reserve(in.size() + 4);
    // Starting from the last point makes the closing edge, last to first, go through the same test
    // as the others.
    QPointF prev = in.last();
    bool prevIn = inside(prev);
    for (const QPointF& cur : in) {
        const bool curIn = inside(cur);
        // The crossing goes in before cur to keep the points in outline order; an edge that enters
        // and ends inside adds both.
        if (curIn != prevIn) out.append(cross(prev, cur));
        if (curIn) out.append(cur);
        prev = cur;
        prevIn = curIn;
    }
    return out;
}

// Called for edges with one end on each side of x, so the divisor is not zero. From (0,0) to
// (10,20) at x = 5, t is 0.5 and the result (5,10). Returning x itself keeps rounding from moving
// the point off the edge.
QPointF atX(const QPointF& a, const QPointF& b, double x) {
    const double t = (x - a.x()) / (b.x() - a.x());
    return {x, a.y() + t * (b.y() - a.y())};
}

QPointF atY(const QPointF& a, const QPointF& b, double y) {
    const double t = (y - a.y()) / (b.y() - a.y());
    return {a.x() + t * (b.x() - a.x()), y};
}

} // namespace

QPolygonF WideStroke::clipped(const QPolygonF& polygon, const QRectF& r) {
    QPolygonF p = clipEdge(
        polygon, [&](const QPointF& q) { return q.x() >= r.left(); },
        [&](const QPointF& a, const QPointF& b) { return atX(a, b, r.left()); });
    p = clipEdge(
        p, [&](const QPointF& q) { return q.x() <= r.right(); },
        [&](const QPointF& a, const QPointF& b) { return atX(a, b, r.right()); });
    p = clipEdge(
        p, [&](const QPointF& q) { return q.y() >= r.top(); },
        [&](const QPointF& a, const QPointF& b) { return atY(a, b, r.top()); });
    return clipEdge(
        p, [&](const QPointF& q) { return q.y() <= r.bottom(); },
        [&](const QPointF& a, const QPointF& b) { return atY(a, b, r.bottom()); });
}

bool WideStroke::draw(QPainter& painter, const QPainterPath& path, const QPen& pen) {
    const QTransform t = painter.worldTransform();
    QRectF visible = QRectF(painter.viewport());
    // The clip bounds come in logical coordinates, so they are mapped to device pixels before
    // being intersected with the viewport.
    if (painter.hasClipping()) visible &= t.mapRect(painter.clipBoundingRect());
    // The square root of the area factor averages uneven scaling: 2 by 8 has determinant 16 and
    // gives 4. A pen of width 200 then counts as 800 pixels, more than the diagonal 500 of a 300
    // by 400 area.
    const double scale = std::sqrt(std::abs(t.determinant()));
    const double diagonal = std::hypot(visible.width(), visible.height());
    // Written as a negated comparison so that a NaN width also returns false, as an infinite one
    // does.
    if (!(pen.widthF() * scale > diagonal) || !std::isfinite(pen.widthF() * scale)) return false;
    // Nothing can show, so the stroke counts as drawn and the caller need not stroke it.
    if (visible.isEmpty()) return true;

    QPainterPathStroker stroker(pen);
    stroker.setDashPattern(Qt::SolidLine);
    const QPainterPath outline = stroker.createStroke(path);
    // A pixel of margin keeps the anti-aliased edge of a cut outline off the canvas.
    const QRectF window = visible.adjusted(-2, -2, 2, 2);
    QPainterPath cut;
    // Stroke outlines overlap themselves; an odd-even fill would leave holes there.
    cut.setFillRule(Qt::WindingFill);
    for (const QPolygonF& polygon : outline.toSubpathPolygons(t)) {
        const QPolygonF c = clipped(polygon, window);
        if (c.size() >= 3) cut.addPolygon(c);
    }
    QBrush brush = pen.brush();
    // The points are already in device pixels and the painter's transform is reset below, so the
    // brush has to carry t itself for gradients and patterns to stay in place.
    brush.setTransform(brush.transform() * t);
    painter.save();
    painter.resetTransform();
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(cut);
    painter.restore();
    return true;
}

} // namespace tv
