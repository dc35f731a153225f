#include "render/SIBrush.h"

#include <QLineF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace tv {

namespace {

double focalRadius(const SIGradientColor& g) {
    // A focal circle of a negative radius has no meaning and counts as none.
    return std::isfinite(g.fr) ? std::max(g.fr, 0.0) : 0.0;
}

bool touchesInside(const SIGradientColor& g, double fr) {
    const double d = std::hypot(g.fx - g.cx, g.fy - g.cy);
    return g.r > 0 && d > 0 && std::abs(d - (g.r - fr)) <= 1e-6 * g.r;
}

QTransform gradientToUser(const SIGradientColor& g, const QRectF& bbox) {
    // Gradient space -> (object bounding box) -> user space.
    QTransform m;
    if (g.transform) m = g.transform->toQTransform();
    if (g.objectBoundingBox)
        m = m * QTransform::fromScale(bbox.width(), bbox.height()) * QTransform::fromTranslate(bbox.left(), bbox.top());
    return m;
}

} // namespace

std::optional<QPainterPath> SIBrush::coverage(const SIColor& color, const QRectF& bbox) {
    if (color.kind() != SIColor::Kind::radialGradient) return std::nullopt;
    const SIGradientColor& g = *color.gradientData();
    if (g.stops.size() < 2 || !touchesInside(g, focalRadius(g))) return std::nullopt;
    // The half-plane on the centre's side of the tangent at the touching point, as a
    // square far larger than anything the gradient spans.
    const double d = std::hypot(g.fx - g.cx, g.fy - g.cy);
    const QPointF u((g.fx - g.cx) / d, (g.fy - g.cy) / d), n(-u.y(), u.x());
    const QPointF touch = QPointF(g.cx, g.cy) + u * g.r;
    const double far = 1e3 * g.r;
    QPainterPath side;
    side.moveTo(touch + n * far);
    side.lineTo(touch + n * far - u * far);
    side.lineTo(touch - n * far - u * far);
    side.lineTo(touch - n * far);
    side.closeSubpath();
    return gradientToUser(g, bbox).map(side);
}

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
        const double fr = focalRadius(g);
        // The gradient is the family of circles from the focal circle (offset 0) to the
        // outer one (offset 1). A focal circle reaching out of the outer one makes a cone;
        // what no circle of the family covers stays unpainted. Qt's two-circle gradient
        // draws exactly that; its one-circle form would pull the focal point inside.
        // A focal circle that touches the outer one from inside leaves Qt no cone to draw
        // (it paints nothing at all). It is drawn a hair inside, which paints the circles
        // alike; coverage() cuts away the far side of the tangent that the exact case
        // leaves unpainted.
        QLineF axis(centre, focal);
        if (touchesInside(g, fr)) axis.setLength((g.r - fr) * 0.999);
        if (fr > g.r && axis.length() + g.r <= fr) {
            // A focal circle around the outer one: the same circles run from the outside
            // in, which Qt draws with the circles' roles and the stops turned round.
            QGradientStops turned;
            for (auto it = stops.crbegin(); it != stops.crend(); ++it) turned.append({1 - it->first, it->second});
            stops = turned;
            q = std::make_unique<QRadialGradient>(axis.p2(), fr, centre, g.r);
        } else {
            q = std::make_unique<QRadialGradient>(centre, g.r, axis.p2(), fr);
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
    brush.setTransform(gradientToUser(g, bbox));
    return brush;
}

} // namespace tv
