#pragma once

#include <QImage>
#include <QString>

namespace tv::conformance {

/// How closely two renders must agree.
enum class CompareMode : std::uint8_t {
    /// Pixel by pixel: edges may differ by anti-aliasing, nothing else.
    exact,
    /// Averages over 10 x 10 blocks: for text, whose glyphs differ between font engines.
    coarse,
};

/// The result of comparing two renders of one fixture.
struct CompareResult {
    bool same = false;
    int differing = 0;    ///< pixels (exact) or blocks (coarse) beyond the channel tolerance
    int allowed = 0;      ///< how many may differ
    int worstChannel = 0; ///< the largest channel difference seen, 0..255
    QString toString() const;
};

/// Compares two images of equal size in premultiplied ARGB.
///
/// exact: a pixel differs when one of its premultiplied channels is more than 48 apart;
/// at most 0.6% of the pixels (240 of a 200 x 200 image) may differ, which covers the
/// anti-aliased edges of the shapes a fixture draws but not a misplaced or miscoloured
/// shape of more than a few pixels.
/// coarse: the image is cut into 10 x 10 blocks whose channel averages must be within
/// 40 of each other, and at most 4% of the blocks may differ.
CompareResult comparePictures(const QImage& actual, const QImage& expected, CompareMode mode);

/// A visible difference picture: grey where equal, red where the engine drew more,
/// blue where the reference drew more.
QImage differenceImage(const QImage& actual, const QImage& expected);

} // namespace tv::conformance
