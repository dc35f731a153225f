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
    ///
    /// budget counts the pattern entries the whole path may still walk (a picture
    /// shares one among its paths); it is lowered by what this path takes. Once it is
    /// spent, each contour is drawn on from where the pattern stopped as that phase
    /// says, so past the bound a contour is solid or ends. cut is set when that happened.
    static QPainterPath dash(const QPainterPath& path, const std::vector<double>& dashes, double offset,
                             std::size_t* budget = nullptr, bool* cut = nullptr);

    /// The drawn intervals [from, to] along a contour of the given length, so the
    /// pattern arithmetic can be checked without geometry. At most maxEntries pattern
    /// entries are walked; *walked (when given) tells how many were.
    static std::vector<std::pair<double, double>> intervals(double length, const std::vector<double>& dashes,
                                                            double offset,
                                                            std::size_t maxEntries = kMaxPiecesPerContour,
                                                            std::size_t* walked = nullptr);

    /// The path with every sub-path of zero length (a move followed by segments that go
    /// nowhere) turned into a tiny horizontal segment, so that round and square caps are
    /// drawn on it: the stroker draws nothing for a segment without length.
    static QPainterPath withZeroLengthCaps(const QPainterPath& path);

    /// Length of the segment that stands for a piece without length.
    static constexpr double kCapSegment = 1e-4;

    /// A pattern of tiny entries on a long contour would make millions of pieces.
    static constexpr std::size_t kMaxPiecesPerContour = 100000;
    /// The pattern entries one path walks when no budget is given.
    static constexpr std::size_t kMaxPiecesPerPath = 200000;
};

} // namespace tv
