#pragma once

#include <QPainterPath>
#include <QPointF>
#include <vector>

namespace tv {

/// Lengths of the contours of a path and extraction of pieces of them, measured
/// along the path's flattened polyline (curves are split into short lines first).
class PathMetrics {
public:
    /// One contour: its flattened points and the running length at each point.
    struct Contour {
        std::vector<QPointF> points;
        std::vector<double> lengths; ///< lengths[i] = distance along the contour to points[i]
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
