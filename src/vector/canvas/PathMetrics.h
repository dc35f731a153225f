#pragma once

#include <QPainterPath>
#include <QPointF>
#include <array>
#include <vector>

namespace tv {

/// Lengths of the contours of a path and extraction of pieces of them, measured
/// along the path's flattened polyline (curves are split into short lines first).
/// Extracted pieces keep the curves of the path: a piece of a curve is the exact
/// sub-curve between the measured positions, not the polyline.
class PathMetrics {
public:
    /// One contour: its flattened points and the running length at each point.
    struct Contour {
        std::vector<QPointF> points;
        std::vector<double> lengths; ///< lengths[i] = distance along the contour to points[i]
        /// The cubic each segment (points[i-1] to points[i]) lies on, as an index into
        /// curves, or -1 for a straight segment; segmentEnds[i] is the curve parameter
        /// at points[i]. Index 0 of both is unused.
        std::vector<int> segmentCurves;
        std::vector<double> segmentEnds;
        /// Start, two control points and end of each curve of the contour.
        std::vector<std::array<QPointF, 4>> curves;
        bool closed = false;
        double length() const { return lengths.empty() ? 0.0 : lengths.back(); }
    };

    explicit PathMetrics(const QPainterPath& path);

    const std::vector<Contour>& contours() const { return contours_; }

    /// Appends to out the part of the contour between the distances from and to
    /// (clamped to the contour), as one open subpath.
    static void extract(const Contour& c, double from, double to, QPainterPath& out);

private:
    std::vector<Contour> contours_;
};

} // namespace tv
