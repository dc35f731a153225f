/*
 * Measures the contours of a path along a flattened polyline and cuts pieces out of them by
 * distance. The constructor walks the elements once and opens a contour at each move, while
 * addPoint grows four parallel arrays in step: point, running length, curve index and curve
 * parameter. extract turns both distances into a segment and a fraction through the running
 * lengths, then goes back to curve parameters so that it can emit true cubics. It only reads the
 * contour and appends to the output path.
 */
#include "canvas/PathMetrics.h"

#include <algorithm>
#include <cmath>

namespace tv {

namespace {

// Curves are flattened into chords about one unit long, so that measured lengths
// (and with them dash positions) stay within a small fraction of a pixel of the true
// arc length at ordinary zoom; the cap keeps a huge curve from exploding into points.
constexpr int kMinCurveSteps = 8;
constexpr int kMaxCurveSteps = 512;

// The control polygon is never shorter than its curve, so one step per unit of it is enough: a
// hull of 100.2 gives 101 steps, 3 gives 8 and 5000 gives 512. A non-finite hull must leave early,
// since NaN cannot be converted to int.
int curveSteps(const QPointF& p0, const QPointF& c1, const QPointF& c2, const QPointF& p1) {
    auto len = [](const QPointF& a, const QPointF& b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); };
    const double hull = len(p0, c1) + len(c1, c2) + len(c2, p1);
    if (!std::isfinite(hull)) return kMinCurveSteps;
    return static_cast<int>(std::clamp(std::ceil(hull), double(kMinCurveSteps), double(kMaxCurveSteps)));
}

QPointF cubicAt(const QPointF& p0, const QPointF& c1, const QPointF& c2, const QPointF& p1, double t) {
    const double u = 1.0 - t;
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p1;
}

// Entry i describes the segment that ends at points[i], so the first point gets placeholders and
// length 0. All four arrays must keep the same size, because extract indexes them together.
void addPoint(PathMetrics::Contour& c, const QPointF& p, int curve = -1, double t = 0) {
    if (c.points.empty()) {
        c.points.push_back(p);
        c.lengths.push_back(0.0);
        c.segmentCurves.push_back(-1);
        c.segmentEnds.push_back(0.0);
        return;
    }
    // Taken before the push, while back() is still the previous point.
    const QPointF d = p - c.points.back();
    c.points.push_back(p);
    c.lengths.push_back(c.lengths.back() + std::hypot(d.x(), d.y()));
    c.segmentCurves.push_back(curve);
    c.segmentEnds.push_back(t);
}

// The part of the cubic between the parameters t0 < t1, by two de Casteljau splits.
std::array<QPointF, 4> subCubic(const std::array<QPointF, 4>& c, double t0, double t1) {
    auto lerp = [](const QPointF& a, const QPointF& b, double t) { return a + (b - a) * t; };
    // Keep [0, t1].
    const QPointF a1 = lerp(c[0], c[1], t1), b1 = lerp(c[1], c[2], t1), c1 = lerp(c[2], c[3], t1);
    const QPointF a2 = lerp(a1, b1, t1), b2 = lerp(b1, c1, t1);
    const std::array<QPointF, 4> left{c[0], a1, a2, lerp(a2, b2, t1)};
    // Of that, keep [t0 / t1, 1].
    const double s = t1 > 0 ? t0 / t1 : 0.0;
    const QPointF d1 = lerp(left[0], left[1], s), e1 = lerp(left[1], left[2], s), f1 = lerp(left[2], left[3], s);
    const QPointF d2 = lerp(d1, e1, s), e2 = lerp(e1, f1, s);
    // The right part of the second split starts at the point for t0 and ends at the point for t1,
    // in the original direction.
    return {lerp(d2, e2, s), e2, f1, left[3]};
}

} // namespace

PathMetrics::PathMetrics(const QPainterPath& path) {
    Contour cur;
    QPointF start;
    auto flush = [&] {
        if (!cur.points.empty()) contours_.push_back(std::move(cur));
        // A moved-from contour has unspecified contents, so it is replaced before reuse.
        cur = Contour();
    };
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p(e.x, e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            flush();
            start = p;
            addPoint(cur, p);
            break;
        case QPainterPath::LineToElement:
            if (cur.points.empty()) addPoint(cur, start);
            addPoint(cur, p);
            // QPainterPath closes a subpath with a line back to its start.
            if (p == start && cur.points.size() > 2) cur.closed = true;
            break;
        case QPainterPath::CurveToElement: {
            // A cubic takes three elements, this one and two data elements; a truncated one ends
            // the walk.
            if (i + 2 >= n) {
                i = n;
                break;
            }
            const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF end(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            if (cur.points.empty()) addPoint(cur, start);
            const QPointF p0 = cur.points.back();
            const int steps = curveSteps(p0, p, c2, end);
            // Read before the push, so it is the index the new curve will get.
            const int curve = int(cur.curves.size());
            cur.curves.push_back({p0, p, c2, end});
            // Starts at 1 because p0 is already the last point; the last step has t = 1 and lands
            // on end.
            for (int k = 1; k <= steps; ++k) {
                const double t = double(k) / steps;
                addPoint(cur, cubicAt(p0, p, c2, end, t), curve, t);
            }
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement: break;
        }
    }
    flush();
}

void PathMetrics::extract(const Contour& c, double from, double to, QPainterPath& out) {
    if (c.points.size() < 2) return;
    from = std::max(0.0, from);
    to = std::min(c.length(), to);
    if (to < from) return;
    // The segment (ending at points[i]) holding distance d, and d's fraction along it.
    auto locate = [&](double d, std::size_t& seg) {
        // Finds the first length greater than d. With lengths 0, 3, 7, d = 3 gives segment 2 at
        // fraction 0, and d = 7 runs past the end and is pulled back to segment 2 at fraction 1.
        auto it = std::upper_bound(c.lengths.begin(), c.lengths.end(), d);
        std::size_t i = it == c.lengths.begin() ? 1 : std::size_t(it - c.lengths.begin());
        if (i >= c.points.size()) i = c.points.size() - 1;
        seg = i;
        const double l0 = c.lengths[i - 1], l1 = c.lengths[i];
        return std::clamp(l1 > l0 ? (d - l0) / (l1 - l0) : 0.0, 0.0, 1.0);
    };
    auto pointOn = [&](std::size_t i, double f) { return c.points[i - 1] + (c.points[i] - c.points[i - 1]) * f; };
    // A segment starts where the one before it on the same curve ended; the first segment of a
    // curve starts at 0.
    auto startParam = [&](std::size_t i) {
        return i > 1 && c.segmentCurves[i - 1] == c.segmentCurves[i] ? c.segmentEnds[i - 1] : 0.0;
    };
    // Within one chord the parameter is taken as linear in distance: with 8 steps, halfway along
    // the third chord is 0.25 + 0.125 / 2 = 0.3125.
    auto paramOn = [&](std::size_t i, double f) { return startParam(i) + (c.segmentEnds[i] - startParam(i)) * f; };
    std::size_t s0 = 0, s1 = 0;
    const double f0 = locate(from, s0);
    const double f1 = locate(to, s1);
    // Runs of segments on one curve become one cubic; straight segments stay lines.
    double t0 = 0;
    if (const int k = c.segmentCurves[s0]; k >= 0) {
        t0 = paramOn(s0, f0);
        const auto& q = c.curves[std::size_t(k)];
        // Evaluated on the curve and not on its chord, so the move meets the start of the cubic
        // appended next.
        out.moveTo(cubicAt(q[0], q[1], q[2], q[3], t0));
    } else {
        out.moveTo(pointOn(s0, f0));
    }
    for (std::size_t i = s0; i <= s1;) {
        const int k = c.segmentCurves[i];
        if (k < 0) {
            out.lineTo(i == s1 ? pointOn(s1, f1) : c.points[i]);
            ++i;
            t0 = 0;
            continue;
        }
        std::size_t j = i;
        while (j < s1 && c.segmentCurves[j + 1] == k) ++j;
        // A run cut short by the end distance stops at f1; a complete one stops at its last
        // parameter, 1.
        const double t1 = j == s1 ? paramOn(s1, f1) : c.segmentEnds[j];
        // A range ending exactly where a curve begins is located on that curve at fraction 0,
        // which leaves an empty piece to skip.
        if (t1 > t0) {
            const auto piece = subCubic(c.curves[std::size_t(k)], t0, t1);
            out.cubicTo(piece[1], piece[2], piece[3]);
        }
        i = j + 1;
        // Only the first run can begin partway along its curve.
        t0 = 0;
    }
}

} // namespace tv
