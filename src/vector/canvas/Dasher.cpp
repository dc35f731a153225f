/*
 * Turns a path into the pieces its dash pattern leaves drawn, and gives pieces and sub-paths
 * without length something a stroker can cap. The dashing measures each contour, works out the
 * drawn stretches as plain distances along it, and only then cuts them out of the geometry. One
 * budget runs through all contours of a path, so the early ones spend it first and later ones get
 * what is left. The pass for zero-length sub-paths is separate and looks at the path's elements
 * without measuring them.
 */
#include "canvas/Dasher.h"

#include "canvas/PathMetrics.h"

#include <algorithm>
#include <cmath>

namespace tv {

namespace {

// A dash of zero length still has caps: a tiny segment along the contour's direction
// at that point gives the stroker something to put them on.
void zeroLengthPiece(const PathMetrics::Contour& c, double at, QPainterPath& out) {
    const auto& pts = c.points;
    if (pts.size() < 2) return;
    // Ends on the first point whose running length reaches `at`, or on the last point, so `at`
    // lies between points i - 1 and i.
    std::size_t i = 1;
    while (i + 1 < pts.size() && c.lengths[i] < at) ++i;
    // The direction of the nearest segment with a length, forward first.
    QPointF d;
    for (std::size_t k = i; k < pts.size() && d.isNull(); ++k) d = pts[k] - pts[k - 1];
    for (std::size_t k = i; k >= 1 && d.isNull(); --k) d = pts[k] - pts[k - 1];
    const double len = std::hypot(d.x(), d.y());
    // All points coincide, so there is no direction to draw in; the negated test also stops a NaN.
    if (!(len > 0)) return;
    const double segment = c.lengths[i] - c.lengths[i - 1];
    // With running lengths 10 and 14 around it, `at` = 11 gives t = 0.25. A segment without length
    // would divide by zero, so it uses its start.
    const double t = segment > 0 ? std::clamp((at - c.lengths[i - 1]) / segment, 0.0, 1.0) : 0.0;
    const QPointF p = pts[i - 1] + (pts[i] - pts[i - 1]) * t;
    const QPointF half = d / len * (Dasher::kCapSegment / 2);
    out.moveTo(p - half);
    out.lineTo(p + half);
}

} // namespace

QPainterPath Dasher::withZeroLengthCaps(const QPainterPath& path) {
    // Most paths have none: found without copying.
    const int n = path.elementCount();
    // Sets `*end` to the start of the next sub-path. Control points are compared too, so a curve
    // that loops back to its start is not taken for zero length, and a lone move does not count
    // either.
    auto zeroLengthAt = [&](int start, int* end) {
        const QPointF first = path.elementAt(start);
        int k = start + 1;
        bool same = true;
        while (k < n && path.elementAt(k).type != QPainterPath::MoveToElement) {
            if (QPointF(path.elementAt(k)) != first) same = false;
            ++k;
        }
        *end = k;
        return same && k > start + 1;
    };
    bool any = false;
    for (int i = 0, end = 0; i < n && !any; i = end) any = zeroLengthAt(i, &end);
    if (!any) return path;
    QPainterPath out;
    out.setFillRule(path.fillRule());
    for (int i = 0, end = 0; i < n; i = end) {
        if (zeroLengthAt(i, &end)) {
            const QPointF p = path.elementAt(i);
            out.moveTo(p);
            out.lineTo(p + QPointF(kCapSegment, 0));
            continue;
        }
        // Copied element by element, curves kept whole.
        for (int k = i; k < end; ++k) {
            const QPainterPath::Element e = path.elementAt(k);
            if (e.type == QPainterPath::MoveToElement) {
                out.moveTo(e);
            } else if (e.type == QPainterPath::LineToElement) {
                out.lineTo(e);
            } else if (e.type == QPainterPath::CurveToElement && k + 2 < end) {
                // A curve is stored as three elements in a row, the end point last; the test above
                // keeps the reads inside this sub-path.
                out.cubicTo(e, path.elementAt(k + 1), path.elementAt(k + 2));
                k += 2;
            }
        }
    }
    return out;
}

std::vector<std::pair<double, double>> Dasher::intervals(double length, const std::vector<double>& dashes,
                                                         double offset, std::size_t maxEntries, std::size_t* walked) {
    if (walked) *walked = 0;
    std::vector<std::pair<double, double>> out;
    double sum = 0;
    for (double d : dashes) {
        // One negative or non-finite entry makes the whole contour solid, with no entries counted
        // as walked.
        if (!std::isfinite(d) || d < 0) return {{0.0, length}};
        sum += d;
    }
    if (dashes.empty() || !(sum > 0)) return {{0.0, length}};
    // fmod keeps the sign, so with a sum of 6 an offset of -1 stays -1 and becomes 5 on the next
    // line.
    double off = std::isfinite(offset) ? std::fmod(offset, sum) : 0.0;
    if (off < 0) off += sum;
    std::size_t idx = 0;
    bool on = true;
    // Finds the entry the contour starts in and how much of it is used up. Dashes {4, 2} with
    // offset 5 skip the 4 and start 1 into the gap of 2.
    while (off > dashes[idx]) {
        off -= dashes[idx];
        on = !on;
        idx = (idx + 1) % dashes.size();
    }
    double start = 0;
    // Past the cap the rest of the contour is drawn as its phase says, which no real
    // picture reaches.
    const std::size_t cap = std::min(maxEntries, kMaxPiecesPerContour);
    std::size_t pieces = 0;
    // Continuing that example on a length of 10: the gap ends at 1, a dash runs from 1 to 5, a gap
    // to 7, and the next dash would end at 11, so the loop stops after 3 entries and the last
    // piece is 7 to 10.
    for (; pieces < cap; ++pieces) {
        const double end = start + dashes[idx] - off;
        off = 0;
        if (end >= length) break;
        if (on) out.emplace_back(start, end);
        on = !on;
        idx = (idx + 1) % dashes.size();
        start = end;
    }
    if (walked) *walked = pieces;
    if (on && start < length) out.emplace_back(start, length);
    return out;
}

QPainterPath Dasher::dash(const QPainterPath& path, const std::vector<double>& dashes, double offset,
                          std::size_t* budget, bool* cut) {
    double sum = 0;
    for (double d : dashes) sum += d;
    if (dashes.empty() || !(sum > 0)) return path;
    std::size_t ownBudget = kMaxPiecesPerPath;
    // Refers to the caller's counter when there is one, so the subtraction below is seen by the
    // next path that shares it.
    std::size_t& left = budget ? *budget : ownBudget;
    QPainterPath out;
    const PathMetrics metrics(path);
    for (const auto& c : metrics.contours()) {
        std::size_t walked = 0;
        const auto pieces = intervals(c.length(), dashes, offset, left, &walked);
        // The walk only reaches its cap when the contour went on past it.
        if (cut && walked == std::min(left, kMaxPiecesPerContour)) *cut = true;
        left -= std::min(left, walked);
        for (const auto& [a, b] : pieces) {
            // Covers entries of zero, as in {0, 5}, which leave dots under round caps, and tiny
            // remainders at the end of a contour.
            if (b - a < kCapSegment) {
                zeroLengthPiece(c, a, out);
                continue;
            }
            PathMetrics::extract(c, a, b, out);
        }
    }
    return out;
}

} // namespace tv
