#include "render/SIBrush.h"

#include <QLineF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace tv {

std::optional<QBrush> SIBrush::from(const SIColor& color, const QRectF& bbox) {
    switch (color.kind()) {
    case SIColor::Kind::value: return QBrush(QColor::fromRgba(color.argb()));
    case SIColor::Kind::current: return QBrush(QColor(0, 0, 0));
    case SIColor::Kind::none: return std::nullopt;
    case SIColor::Kind::linearGradient: return gradient(*color.gradientData(), false, bbox);
    case SIColor::Kind::radialGradient: return gradient(*color.gradientData(), true, bbox);
    }
    return std::nullopt;
}

QBrush SIBrush::gradient(const SIGradientColor& g, bool radial, const QRectF& bbox) {
    QGradientStops stops;
    double last = 0;
    for (std::size_t i = 0; i < g.stops.size() && i < g.colors.size(); ++i) {
        // Offsets never go back; Qt also replaces a stop at an equal offset, so a
        // hard edge moves the second stop a hair to the right.
        double o = std::clamp(g.stops[i], 0.0, 1.0);
        o = std::max(o, last);
        if (!stops.isEmpty() && o <= stops.back().first) o = std::min(1.0, stops.back().first + 1e-9);
        if (!stops.isEmpty() && o <= stops.back().first) continue;
        const SIColor& c = g.colors[i];
        stops.append({o, c.kind() == SIColor::Kind::value ? QColor::fromRgba(c.argb()) : QColor(0, 0, 0)});
        last = o;
    }
    if (stops.isEmpty()) return QBrush(Qt::NoBrush);
    if (stops.size() == 1) return QBrush(stops.front().second);
    // A circle of no radius leaves every point past its edge: the area takes the last
    // stop's colour (Qt's gradient would paint nothing).
    if (radial && !(g.r > 0)) return QBrush(stops.back().second);

    std::unique_ptr<QGradient> q;
    if (radial) {
        const QPointF centre(g.cx, g.cy), focal(g.fx, g.fy);
        // A focal circle of no radius (or a negative one, which has no meaning) keeps Qt's
        // simple gradient, which moves a focal point outside the circle onto its edge.
        const double fr = std::isfinite(g.fr) ? std::max(g.fr, 0.0) : 0.0;
        if (fr <= 0) {
            q = std::make_unique<QRadialGradient>(centre, g.r, focal);
        } else {
            // A focal circle as large as the circle leaves no band for the stops to spread
            // over: like a circle of no radius, the area takes the last stop's colour.
            if (fr >= g.r) return QBrush(stops.back().second);
            // Qt's two-circle gradient would draw a cone once the focal circle leaves the
            // outer one, so its centre is kept inside by the same rule (a hair short of
            // the edge, where the gradient becomes unstable).
            const double reach = (g.r - fr) * 0.999;
            QLineF line(centre, focal);
            if (line.length() > reach) line.setLength(reach);
            q = std::make_unique<QRadialGradient>(centre, g.r, line.p2(), fr);
        }
    } else {
        q = std::make_unique<QLinearGradient>(QPointF(g.x1, g.y1), QPointF(g.x2, g.y2));
    }
    q->setStops(stops);
    q->setSpread(g.spreadMethod == SIGradientSpreadMethod::reflect  ? QGradient::ReflectSpread
                 : g.spreadMethod == SIGradientSpreadMethod::repeat ? QGradient::RepeatSpread
                                                                    : QGradient::PadSpread);
    q->setInterpolationMode(QGradient::ComponentInterpolation);
    QBrush brush(*q);
    // Gradient space -> (object bounding box) -> user space.
    QTransform m;
    if (g.transform) m = g.transform->toQTransform();
    if (g.objectBoundingBox) {
        m = m * QTransform::fromScale(bbox.width(), bbox.height()) * QTransform::fromTranslate(bbox.left(), bbox.top());
    }
    brush.setTransform(m);
    return brush;
}

} // namespace tv
