/*
 * Flattens a painter path into polylines with running lengths and cuts pieces out of them by
 * distance. The constructor walks the path's elements, collecting points in a current contour that
 * is stored whenever a new subpath starts and once more at the end. Extraction then needs only a
 * stored contour: it searches the running lengths for both ends and copies the points between
 * them.
 */
#include "src/common/PathMetrics.h"

#include <algorithm>
#include <cmath>

namespace tv {

namespace {

// Curves are flattened into chords about one unit long, so that measured lengths
// (and with them dash positions) stay within a small fraction of a pixel of the true
// arc length at ordinary zoom; the cap keeps a huge curve from exploding into points.
constexpr int kMinCurveSteps = 8;
constexpr int kMaxCurveSteps = 512;

// The control polygon is never shorter than the curve, so its length rounded up gives chords of
// about a unit or less until the cap. A polygon of 3 gives 8 steps, 100.3 gives 101 and 2000 gives
// 512.
int curveSteps(const QPointF& p0, const QPointF& c1, const QPointF& c2, const QPointF& p1) {
    auto len = [](const QPointF& a, const QPointF& b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); };
    const double hull = len(p0, c1) + len(c1, c2) + len(c2, p1);
    // A NaN would pass through the clamp, and converting it to int is undefined.
    if (!std::isfinite(hull)) return kMinCurveSteps;
    return static_cast<int>(std::clamp(std::ceil(hull), double(kMinCurveSteps), double(kMaxCurveSteps)));
}

QPointF cubicAt(const QPointF& p0, const QPointF& c1, const QPointF& c2, const QPointF& p1, double t) {
    const double u = 1.0 - t;
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p1;
}

// Keeps points and lengths the same size, with lengths starting at 0 and not decreasing for finite
// points; the binary search in extract relies on that order.
void addPoint(PathMetrics::Contour& c, const QPointF& p) {
    if (c.points.empty()) {
        c.points.push_back(p);
        c.lengths.push_back(0.0);
        return;
    }
    const QPointF d = p - c.points.back();
    c.points.push_back(p);
    c.lengths.push_back(c.lengths.back() + std::hypot(d.x(), d.y()));
}

} // namespace

PathMetrics::PathMetrics(const QPainterPath& path) {
    Contour cur;
    QPointF start;
    auto flush = [&] {
        if (!cur.points.empty()) contours_.push_back(std::move(cur));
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
            // The contour is empty here only if no move came first; the line then starts from the
            // default point, the origin.
            if (cur.points.empty()) addPoint(cur, start);
            addPoint(cur, p);
            // QPainterPath closes a subpath with a line back to its start.
            if (p == start && cur.points.size() > 2) cur.closed = true;
            break;
        case QPainterPath::CurveToElement: {
            // A curve takes three elements. If the last ones are absent, setting i to n ends the
            // loop and what was gathered so far is still flushed.
            if (i + 2 >= n) { i = n; break; }
            const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF end(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            if (cur.points.empty()) addPoint(cur, start);
            const QPointF p0 = cur.points.back();
            const int steps = curveSteps(p0, p, c2, end);
            // Starts at 1 because p0 is already in the contour; the last step has t = 1 and lands
            // on the end point.
            for (int k = 1; k <= steps; ++k) addPoint(cur, cubicAt(p0, p, c2, end, double(k) / steps));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    flush();
}

void PathMetrics::extract(const Contour& c, double from, double to, QPainterPath& out) {
    if (c.points.size() < 2) return;
    from = std::max(0.0, from);
    to = std::min(c.length(), to);
    if (to < from) return;
    // Finds the first point lying beyond d and interpolates back from it. With lengths 0, 10, 30,
    // a distance of 10 selects the segment ending at index 2 with t = 0, while 30 runs off the end
    // and is brought back to index 2 with t = 1.
    auto pointAt = [&](double d, std::size_t& seg) {
        auto it = std::upper_bound(c.lengths.begin(), c.lengths.end(), d);
        std::size_t i = it == c.lengths.begin() ? 1 : std::size_t(it - c.lengths.begin());
        if (i >= c.points.size()) i = c.points.size() - 1;
        seg = i; // the segment ends at points[i]
        const double l0 = c.lengths[i - 1], l1 = c.lengths[i];
        // Repeated points make a segment of zero length, which must not be divided by.
        const double t = l1 > l0 ? (d - l0) / (l1 - l0) : 0.0;
        return c.points[i - 1] + (c.points[i] - c.points[i - 1]) * std::clamp(t, 0.0, 1.0);
    };
    std::size_t s0 = 0, s1 = 0;
    const QPointF a = pointAt(from, s0);
    const QPointF b = pointAt(to, s1);
    out.moveTo(a);
    // Adds the corners strictly between the two cuts. With lengths 0, 10, 30, cutting from 5 to 20
    // gives s0 = 1 and s1 = 2, so only points[1] is added.
    for (std::size_t i = s0; i < s1; ++i) out.lineTo(c.points[i]);
    out.lineTo(b);
}

} // namespace tv
