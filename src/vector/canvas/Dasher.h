#pragma once

#include <QPainterPath>
#include <vector>

namespace tv {

/// Cuts a path into the "on" pieces of a dash pattern, contour by contour.
class Dasher {
public:
    /// Returns the pieces of path that a dash array and offset leave drawn. Every
    /// contour starts the pattern afresh at the offset. An empty array, or one whose
    /// sum is not above 0, gives the whole path back.
    static QPainterPath dash(const QPainterPath& path, const std::vector<double>& dashes, double offset);

    /// The drawn intervals [from, to] along a contour of the given length, so the
    /// pattern arithmetic can be checked without geometry.
    static std::vector<std::pair<double, double>> intervals(double length, const std::vector<double>& dashes,
                                                            double offset);
};

} // namespace tv
