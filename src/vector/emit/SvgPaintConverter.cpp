/*
 * Turns a document paint whose cascade is finished into the paint the renderer draws with.
 * toSIPaint settles hidden and clip-path paints first, then sends fill and stroke through
 * toSIColor. That passes gradients on to gradientColor, which calls back into toSIColor for stops
 * that use the current colour. Gradient references must have been replaced by their gradients
 * before, since one that is left throws. The needsLuma overloads judge the converted result, not
 * the document paint.
 */
#include "emit/SvgPaintConverter.h"

#include <cmath>
#include <stdexcept>

namespace tv {

namespace {

// An alpha of 255 is not written in but leaves the colour's own alpha byte, so 0x80ff0000 stays as
// it is, while 128 turns 0xffff0000 into 0x80ff0000.
quint32 withAlpha(quint32 argb, int alpha) {
    if (alpha == 255) return argb;
    return (quint32(std::clamp(alpha, 0, 255)) << 24) | (argb & 0x00ffffff);
}

// The opacity of the fill or stroke thins every stop of a gradient, on top of the stop's
// own opacity: the paint's alpha byte is not the gradient's to replace.
SIColor thinned(const SIColor& c, int alpha) {
    if (alpha >= 255 || c.kind() == SIColor::Kind::none) return c;
    // The current colour of a picture is opaque black.
    const quint32 argb = c.kind() == SIColor::Kind::value ? c.argb() : 0xff000000u;
    // Multiplies the two opacities and rounds to the nearest byte: 128 and 128 give 16384, and
    // (16384 + 127) / 255 is 64.
    const quint32 a = (argb >> 24) * quint32(std::clamp(alpha, 0, 255));
    return SIColor::value(((a + 127) / 255) << 24 | (argb & 0x00ffffff));
}

SIColor gradientColor(const SvgGradientColor& g, const SvgPaint& p, int alpha) {
    SIGradientColor out;
    const bool obb = g.effectiveObjectBoundingBox();
    out.objectBoundingBox = obb;
    out.spreadMethod = g.effectiveSpreadMethod();
    if (auto t = g.effectiveTransform()) out.transform = t->toAffine();
    for (const auto& s : g.effectiveStops()) {
        // Offsets and colours grow in step, one of each per stop, even for a stop that draws
        // nothing; an index must mean the same stop in both.
        out.stops.push_back(s.offset);
        SIColor c = SIColor::none(); // a stop inheriting its colour draws nothing
        if (s.color.isValue()) c = SIColor::value(withAlpha(s.color.argb(), s.alpha));
        // A current colour that is itself a gradient cannot colour a stop (it could be
        // this very gradient); it counts as the picture's current colour.
        else if (s.color.isCurrent() && !p.currentColor.isGradient())
            c = SvgPaintConverter::toSIColor(p.currentColor, s.alpha, p);
        else if (s.color.isCurrent())
            c = SIColor::current();
        // The picture's current colour is opaque black; the stop's opacity still applies.
        if (c.kind() == SIColor::Kind::current) c = SIColor::value(withAlpha(0xff000000u, s.alpha));
        out.colors.push_back(thinned(c, alpha));
    }
    // Asked for on the first user-space percentage only and then kept, so a gradient without one
    // never calls p.userSpace.
    std::optional<QRectF> us;
    auto userSpace = [&]() -> const QRectF& {
        if (!us) us = p.userSpace ? p.userSpace() : QRectF(0, 0, 100, 100);
        return *us;
    };
    // For a bounding-box gradient a percentage is a fraction, 25% being 0.25. In user space it is
    // taken of the area: with left 10 and width 200, 25% gives 10 + 50 = 60. Plain numbers pass
    // unchanged either way.
    auto x = [&](const SvgCoordinate& c) {
        if (obb || !c.isPercent) return c.isPercent ? c.value / 100 : c.value;
        return userSpace().left() + userSpace().width() * c.value / 100;
    };
    auto y = [&](const SvgCoordinate& c) {
        if (obb || !c.isPercent) return c.isPercent ? c.value / 100 : c.value;
        return userSpace().top() + userSpace().height() * c.value / 100;
    };
    if (g.type() == SvgGradientColor::Type::Linear) {
        const auto& l = static_cast<const SvgLinearGradientColor&>(g);
        out.x1 = x(l.effectiveX1());
        out.y1 = y(l.effectiveY1());
        out.x2 = x(l.effectiveX2());
        out.y2 = y(l.effectiveY2());
    } else {
        const auto& r = static_cast<const SvgRadialGradientColor&>(g);
        out.radial = true;
        out.cx = x(r.effectiveCx());
        out.cy = y(r.effectiveCy());
        // Both radii are lengths: a user-space percentage is taken of the diagonal.
        const auto radius = [&](const SvgCoordinate& c) {
            if (obb || !c.isPercent) return c.isPercent ? c.value / 100 : c.value;
            return c.value / 100 * std::hypot(userSpace().width(), userSpace().height());
        };
        out.r = radius(r.effectiveR());
        out.fr = radius(r.effectiveFr());
        // A missing focal coordinate falls back on the converted centre, each axis by itself, so
        // out.cx and out.cy must be set before this.
        const auto fx = r.effectiveFx(), fy = r.effectiveFy();
        out.fx = fx ? x(*fx) : out.cx;
        out.fy = fy ? y(*fy) : out.cy;
    }
    return SIColor::gradient(std::move(out));
}

} // namespace

SIColor SvgPaintConverter::toSIColor(const SvgColor& c, int alpha, const SvgPaint& p) {
    switch (c.kind()) {
    case SvgColor::Kind::Value: return SIColor::value(withAlpha(c.argb(), alpha));
    case SvgColor::Kind::None: return SIColor::none();
    case SvgColor::Kind::Inherit: return SIColor::none();
    case SvgColor::Kind::Current:
        if (p.currentColor.isCurrent()) return SIColor::current();
        if (p.currentColor.isValue()) return SIColor::value(withAlpha(p.currentColor.argb(), alpha));
        // This cannot run in circles: gradientColor does not follow a current colour that is a
        // gradient when it colours the stops.
        if (p.currentColor.isGradient() && p.currentColor.gradientColor())
            return gradientColor(*p.currentColor.gradientColor(), p, alpha);
        return SIColor::value(withAlpha(0, alpha));
    case SvgColor::Kind::Reference: throw std::logic_error("Internal error: color inheritance");
    case SvgColor::Kind::Gradient:
        if (!c.gradientColor()) return SIColor::none();
        // A gradient without stops paints nothing; a fallback colour given with the
        // reference paints instead.
        if (c.fallback() && c.gradientColor()->effectiveStops().isEmpty()) return toSIColor(*c.fallback(), alpha, p);
        return gradientColor(*c.gradientColor(), p, alpha);
    }
    return SIColor::none();
}

SIPaint SvgPaintConverter::toSIPaint(const SvgPaint& p) {
    SIPaint out;
    // Tested before the clip path, so a hidden shape inside one gets no fill instead of the white
    // one.
    if (p.hidden.value_or(false)) {
        out.fillColor = SIColor::none();
        out.strokeColor = SIColor::none();
        out.strokeWidth = 0;
        out.fillType = p.fillType.value_or(SIFillType::nonZero);
        return out;
    }
    // A clip path counts covered area only, so the paint's colours, opacities and stroke are
    // ignored, and the fill rule comes from clipFillType, not fillType.
    if (p.inClipPath) {
        out.fillColor = SIColor::value(0xffffffff);
        out.strokeColor = SIColor::none();
        out.strokeWidth = 0;
        out.fillType = p.clipFillType.value_or(SIFillType::nonZero);
        return out;
    }
    // An unset opacity becomes 255, which keeps the colour's own alpha. The other unset fields get
    // SVG's initial values.
    out.fillColor = toSIColor(p.fillColor, p.fillAlpha.value_or(255), p);
    out.strokeColor = toSIColor(p.strokeColor, p.strokeAlpha.value_or(255), p);
    out.strokeWidth = p.strokeWidth.value_or(1);
    out.strokeMiterLimit = p.strokeMiterLimit.value_or(4);
    out.strokeJoin = p.strokeJoin.value_or(SIStrokeJoin::miter);
    out.strokeCap = p.strokeCap.value_or(SIStrokeCap::butt);
    out.fillType = p.fillType.value_or(SIFillType::nonZero);
    // An empty list means a solid line; the offset is copied only along with dashes, as it has no
    // meaning without them.
    if (p.strokeDashArray && !p.strokeDashArray->isEmpty()) {
        out.strokeDashArray = std::vector<double>(p.strokeDashArray->begin(), p.strokeDashArray->end());
        out.strokeDashOffset = p.strokeDashOffset;
    }
    return out;
}

// Alpha plays no part: half-transparent white, 0x80ffffff, still answers false. The current colour
// answers true because its value is not known here.
bool SvgPaintConverter::needsLuma(const SIColor& c) {
    switch (c.kind()) {
    case SIColor::Kind::value: return (c.argb() & 0x00ffffff) != 0x00ffffff;
    case SIColor::Kind::none: return false;
    case SIColor::Kind::current: return true;
    default:
        // One stop that is not white is enough; stops that draw nothing do not count.
        for (const auto& s : c.gradientData()->colors)
            if (needsLuma(s)) return true;
        return false;
    }
}

// The stroke colour counts only when the width is above zero, so a black stroke of width 0 around
// a white fill answers false.
bool SvgPaintConverter::needsLuma(const SIPaint& p) {
    return (p.strokeWidth > 0 && needsLuma(p.strokeColor)) || needsLuma(p.fillColor);
}

} // namespace tv
