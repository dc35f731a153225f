#include "render/SIBrush.h"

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
        q = std::make_unique<QRadialGradient>(QPointF(g.cx, g.cy), g.r, QPointF(g.fx, g.fy));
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
