/*
 * Turns an arc given by its end points into one given by centre, start angle and sweep, then emits
 * it as cubic curves. The centre is found in a frame rotated to the ellipse's axes with the
 * chord's midpoint as origin, and rotated back afterwards.
 */
#include "render/SvgArc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv {

namespace {

double angleBetween(double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

} // namespace

void SvgArc::append(QPainterPath& path, QPointF to, QPointF radius, double rotation, bool largeArc, bool clockwise) {
    const QPointF from = path.currentPosition();
    if (from == to) return;
    double rx = std::fabs(radius.x()), ry = std::fabs(radius.y());
    // The comparisons are negated so that a NaN radius also ends up as a straight line.
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(rotation)) {
        path.lineTo(to);
        return;
    }
    const double cosP = std::cos(rotation), sinP = std::sin(rotation);
    const double hx = (from.x() - to.x()) / 2, hy = (from.y() - to.y()) / 2;
    const double x1 = cosP * hx + sinP * hy;
    const double y1 = -sinP * hx + cosP * hy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // A lambda above 1 means the ellipse cannot span the chord. End points 40 apart with radii of
    // 10 give lambda 4, so both radii double to 20 and the centre falls on the midpoint.
    if (lambda > 1) {
        const double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
    // After scaling, rx2 * ry2 - den is zero up to rounding; the clamp keeps a tiny negative out
    // of the square root.
    double coef = den > 0 ? std::sqrt(std::max(0.0, (rx2 * ry2 - den) / den)) : 0.0;
    if (largeArc == clockwise) coef = -coef;
    const double cxp = coef * rx * y1 / ry;
    const double cyp = -coef * ry * x1 / rx;
    const double cx = cosP * cxp - sinP * cyp + (from.x() + to.x()) / 2;
    const double cy = sinP * cxp + cosP * cyp + (from.y() + to.y()) / 2;
    const double theta1 = angleBetween(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
    double delta = angleBetween((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
    if (!clockwise && delta > 0) delta -= 2 * std::numbers::pi;
    if (clockwise && delta < 0) delta += 2 * std::numbers::pi;

    // Each piece covers at most a quarter turn. The 1e-9 stops a rounded-up quarter from becoming
    // two pieces.
    const int n = std::max(1, int(std::ceil(std::fabs(delta) / (std::numbers::pi / 2) - 1e-9)));
    const double step = delta / n;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto point = [&](double t) {
        const double ex = rx * std::cos(t), ey = ry * std::sin(t);
        return QPointF(cx + cosP * ex - sinP * ey, cy + sinP * ex + cosP * ey);
    };
    auto tangent = [&](double t) {
        const double ex = -rx * std::sin(t), ey = ry * std::cos(t);
        return QPointF(cosP * ex - sinP * ey, sinP * ex + cosP * ey);
    };
    double t = theta1;
    for (int i = 0; i < n; ++i) {
        const double t2 = t + step;
        // The last piece ends on the requested point itself, so rounding in the angles leaves no
        // gap before the next segment.
        const QPointF p1 = point(t), p2 = (i == n - 1) ? to : point(t2);
        path.cubicTo(p1 + k * tangent(t), p2 - k * tangent(t2), p2);
        t = t2;
    }
}

} // namespace tv
