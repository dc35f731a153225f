/*
 * Decides whether two renders agree and draws a picture of where they do not. Both functions first
 * bring their images to premultiplied ARGB, and their measure is the largest difference in any one
 * channel. comparePictures counts the pixels or block averages beyond a tolerance and passes while
 * that count stays within a share of the total.
 */
#include "PixelCompare.h"

#include <algorithm>
#include <cmath>

namespace tv::conformance {

namespace {

constexpr int exactChannelTolerance = 48;
constexpr double exactPixelShare = 0.006;
constexpr int blockSide = 10;
constexpr int coarseChannelTolerance = 40;
constexpr double coarseBlockShare = 0.04;

// Premultiplying turns a fully transparent pixel into 0, so a colour hidden under zero alpha
// cannot count as a difference. The QRgb casts on the scan lines also rely on this 32-bit format.
QImage premultiplied(const QImage& i) {
    return i.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

QString CompareResult::toString() const {
    return QStringLiteral("%1 differing (allowed %2), worst channel difference %3")
        .arg(differing)
        .arg(allowed)
        .arg(worstChannel);
}

CompareResult comparePictures(const QImage& actualIn, const QImage& expectedIn, CompareMode mode) {
    CompareResult r;
    if (actualIn.size() != expectedIn.size()) {
        // Returning here keeps same at false; further down, -1 would pass the test against
        // allowed.
        r.differing = -1;
        return r;
    }
    const QImage a = premultiplied(actualIn), e = premultiplied(expectedIn);
    const int w = a.width(), h = a.height();
    if (mode == CompareMode::exact) {
        // The share is cut down to a whole number: a 10 x 10 image gives 0.6, so not one pixel may
        // differ.
        r.allowed = static_cast<int>(w * h * exactPixelShare);
        for (int y = 0; y < h; ++y) {
            const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* pe = reinterpret_cast<const QRgb*>(e.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const int d = channelDistance(pa[x], pe[x]);
                r.worstChannel = std::max(r.worstChannel, d);
                if (d > exactChannelTolerance) ++r.differing;
            }
        }
    } else {
        // Rounded up so that the edges are covered: a width of 25 gives 3 blocks, the last one 5
        // pixels wide.
        const int bw = (w + blockSide - 1) / blockSide, bh = (h + blockSide - 1) / blockSide;
        r.allowed = static_cast<int>(bw * bh * coarseBlockShare);
        for (int by = 0; by < bh; ++by) {
            for (int bx = 0; bx < bw; ++bx) {
                double sa[4] = {0, 0, 0, 0}, se[4] = {0, 0, 0, 0};
                int n = 0;
                for (int y = by * blockSide; y < std::min(h, (by + 1) * blockSide); ++y) {
                    for (int x = bx * blockSide; x < std::min(w, (bx + 1) * blockSide); ++x) {
                        const QRgb pa = a.pixel(x, y), pe = e.pixel(x, y);
                        sa[0] += qAlpha(pa), sa[1] += qRed(pa), sa[2] += qGreen(pa), sa[3] += qBlue(pa);
                        se[0] += qAlpha(pe), se[1] += qRed(pe), se[2] += qGreen(pe), se[3] += qBlue(pe);
                        ++n;
                    }
                }
                int d = 0;
                // n is the true pixel count, smaller in edge blocks but at least 1 because of the
                // rounding up. Differences of opposite sign within a block cancel out before they
                // are compared.
                for (int c = 0; c < 4; ++c) d = std::max(d, static_cast<int>(std::lround(std::abs(sa[c] - se[c]) / n)));
                r.worstChannel = std::max(r.worstChannel, d);
                if (d > coarseChannelTolerance) ++r.differing;
            }
        }
    }
    r.same = r.differing <= r.allowed;
    return r;
}

QImage differenceImage(const QImage& actualIn, const QImage& expectedIn) {
    const QImage a = premultiplied(actualIn), e = premultiplied(expectedIn);
    QImage out(a.size(), QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Where expected is smaller it reads as transparent; where it is larger, the surplus
            // is not drawn.
            const QRgb pa = a.pixel(x, y), pe = e.valid(x, y) ? e.pixel(x, y) : 0;
            const int la = (qRed(pa) + qGreen(pa) + qBlue(pa) + qAlpha(pa)) / 4;
            const int le = (qRed(pe) + qGreen(pe) + qBlue(pe) + qAlpha(pe)) / 4;
            const int d = channelDistance(pa, pe);
            if (d <= exactChannelTolerance)
                out.setPixel(x, y, qRgb(128 + la / 4, 128 + la / 4, 128 + la / 4));
            else if (la >= le)
                out.setPixel(x, y, qRgb(255, 0, 0));
            else
                out.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    return out;
}

} // namespace tv::conformance
