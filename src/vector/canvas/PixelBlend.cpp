/*
 * Works on the raw 32-bit pixels of images in two separate ways. The blend half unpremultiplies
 * each source and destination pixel to doubles, mixes them by hue, saturation or luminosity, and
 * writes the premultiplied result into the destination. The luminance half rewrites an image in
 * place as premultiplied white, using integer arithmetic and one shared pixel loop. Rows are read
 * as QRgb, so images must be in a 32-bit premultiplied format.
 */
#include "canvas/PixelBlend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tv {

namespace {

struct Rgb {
    double r, g, b;
};

// The weights add up to 1, so adding d to every channel raises the result by d, which setLum
// relies on. They differ from the weights used for masks below.
double lum(const Rgb& c) {
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

// Pulls the channels towards the luminance by a common factor, which leaves the luminance
// unchanged. For (1.2, 0.5, 0.5) it is 0.71, and the result is about (1, 0.586, 0.586).
Rgb clipColor(Rgb c) {
    const double l = lum(c);
    const double n = std::min({c.r, c.g, c.b});
    const double x = std::max({c.r, c.g, c.b});
    if (n < 0) {
        c = {l + (c.r - l) * l / (l - n), l + (c.g - l) * l / (l - n), l + (c.b - l) * l / (l - n)};
    }
    if (x > 1) {
        c = {l + (c.r - l) * (1 - l) / (x - l), l + (c.g - l) * (1 - l) / (x - l), l + (c.b - l) * (1 - l) / (x - l)};
    }
    return c;
}

Rgb setLum(const Rgb& c, double l) {
    const double d = l - lum(c);
    return clipColor({c.r + d, c.g + d, c.b + d});
}

double sat(const Rgb& c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

Rgb setSat(Rgb c, double s) {
    // Sorting pointers lets the writes land in the original channels. With s = 0.4, (0.2, 0.6,
    // 1.0) becomes (0, 0.2, 0.4); mid must be computed before mx and mn are overwritten.
    double* ch[3] = {&c.r, &c.g, &c.b};
    std::sort(ch, ch + 3, [](double* a, double* b) { return *a < *b; });
    double &mn = *ch[0], &mid = *ch[1], &mx = *ch[2];
    if (mx > mn) {
        mid = (mid - mn) * s / (mx - mn);
        mx = s;
    } else {
        mid = mx = 0;
    }
    mn = 0;
    return c;
}

// B(Cb, Cs) of the compositing model for the non-separable modes.
Rgb blend(LayerOp op, const Rgb& cb, const Rgb& cs) {
    switch (op) {
    case LayerOp::Hue: return setLum(setSat(cs, sat(cb)), lum(cb));
    case LayerOp::Saturation: return setLum(setSat(cb, sat(cs)), lum(cb));
    case LayerOp::Color: return setLum(cs, lum(cb));
    // Any other op would land here too, so callers select with isNonSeparable first.
    default: return setLum(cb, lum(cs)); // luminosity
    }
}

} // namespace

bool PixelBlend::isNonSeparable(LayerOp op) {
    return op == LayerOp::Hue || op == LayerOp::Saturation || op == LayerOp::Color || op == LayerOp::Luminosity;
}

void PixelBlend::blendNonSeparable(QImage& dst, const QImage& src, QPoint offset, LayerOp op, int alpha) {
    // In dst coordinates; clipping to both images keeps the row and column indexes valid for a
    // negative offset as well.
    const QRect area = QRect(offset, src.size()).intersected(dst.rect());
    if (area.isEmpty() || alpha <= 0) return;
    const double opacity = std::clamp(alpha, 0, 255) / 255.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* d = reinterpret_cast<QRgb*>(dst.scanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y - offset.y()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb sp = s[x - offset.x()];
            const double as = qAlpha(sp) / 255.0 * opacity;
            // Skipping here also keeps sa above zero for the divisions below.
            if (as <= 0) continue;
            const QRgb dp = d[x];
            const double ab = qAlpha(dp) / 255.0;
            const double sa = qAlpha(sp) / 255.0;
            const Rgb cs{qRed(sp) / 255.0 / sa, qGreen(sp) / 255.0 / sa, qBlue(sp) / 255.0 / sa};
            const Rgb cb =
                ab > 0 ? Rgb{qRed(dp) / 255.0 / ab, qGreen(dp) / 255.0 / ab, qBlue(dp) / 255.0 / ab} : Rgb{0, 0, 0};
            const Rgb bl = blend(op, cb, cs);
            // Premultiplied source-over of the blended colour.
            auto ch = [&](double s1, double b1, double bx) {
                // The terms are source alone, backdrop alone and their overlap. On an opaque
                // backdrop with as = 0.5 this is half backdrop, half blended colour.
                const double v = as * (1 - ab) * s1 + ab * (1 - as) * b1 + as * ab * bx;
                return int(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            };
            const double ao = as + ab - as * ab;
            d[x] = qRgba(ch(cs.r, cb.r, bl.r), ch(cs.g, cb.g, bl.g), ch(cs.b, cb.b, bl.b),
                         int(std::lround(std::clamp(ao, 0.0, 1.0) * 255)));
        }
    }
}

namespace {

// Rec. 709 weights in ten-thousandths.
constexpr unsigned kLumaR = 2126, kLumaG = 7152, kLumaB = 722;

// round(255 * luminance / alpha), the luminance of the unpremultiplied colour as
// 0..255, exactly as the floating-point form rounds it; premultiplied input.
inline unsigned lumaOf(QRgb p, unsigned a) {
    const unsigned num = kLumaR * qRed(p) + kLumaG * qGreen(p) + kLumaB * qBlue(p);
    if (a == 255) return std::min((num + 5000) / 10000, 255u);
    // This is 255 * num / (10000 * a) with half the divisor added, all doubled to stay in
    // integers. Grey 64 at alpha 128 is 127.5 and gives 128. a must not be 0; eachPixel handles
    // that case itself.
    const std::uint64_t v = (std::uint64_t(num) * 510 + 10000ull * a) / (20000ull * a);
    return unsigned(std::min<std::uint64_t>(v, 255));
}

// x * a / 255 rounded, as the raster engine's source-in computes it.
inline unsigned mul255(unsigned x, unsigned a) {
    const unsigned t = x * a + 0x80;
    return (t + (t >> 8)) >> 8;
}

// Masks are mostly runs of one colour (a solid shape, a gradient along one axis),
// so the last pixel's result is kept and reused while the input repeats.
template <typename F>
void eachPixel(QImage& img, F f) {
    const int w = img.width();
    // Zero maps to zero, so this starting pair is already a valid cached result. f must depend on
    // the pixel alone for the reuse to hold.
    QRgb lastIn = 0, lastOut = 0;
    for (int y = 0; y < img.height(); ++y) {
        auto* p = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb in = p[x];
            if (in != lastIn) {
                lastIn = in;
                const unsigned a = qAlpha(in);
                lastOut = a == 0 ? 0u : f(in, a);
            }
            p[x] = lastOut;
        }
    }
}

} // namespace

void PixelBlend::lumaToAlpha(QImage& img) {
    // Unpremultiply, weigh, and store as premultiplied white.
    eachPixel(img, [](QRgb p, unsigned a) {
        const unsigned v = lumaOf(p, a);
        return qRgba(int(v), int(v), int(v), int(v));
    });
}

void PixelBlend::lumaToCoverage(QImage& img) {
    eachPixel(img, [](QRgb p, unsigned a) {
        // White at alpha 128 has luminance 255 and ends at 128, where lumaToAlpha would give 255.
        const unsigned v = mul255(lumaOf(p, a), a);
        return qRgba(int(v), int(v), int(v), int(v));
    });
}

} // namespace tv
