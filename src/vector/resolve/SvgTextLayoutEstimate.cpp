/*
 * Estimates the box of a text from its flattened runs: each run becomes a rectangle sized by
 * character count and font size, anchored and united into one result.
 */
#include "resolve/SvgTextLayoutEstimate.h"

#include "resolve/SvgTextFlattener.h"

#include <algorithm>

namespace tv {

namespace {

QRectF unite(const QRectF& a, const QRectF& b) {
    return QRectF(QPointF(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                  QPointF(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

// How far a box of width w moves left for its anchor: nothing for start, half for middle, all of
// it for end.
double shift(SITextAnchor a, double w) {
    return a == SITextAnchor::end ? w : a == SITextAnchor::middle ? w / 2 : 0;
}

} // namespace

// The text element's own style is cascaded in here, since the flattener starts from an empty
// style. A text without characters gives no bounds.
std::optional<QRectF> SvgTextLayoutEstimate::bounds(const SvgText& text, const SvgTextStyle& inherited) {
    const SvgTextStyle base = text.textStyleOrNull() ? text.textStyleOrNull()->cascade(inherited) : inherited;
    std::optional<QRectF> all;
    for (const auto& chunk : SvgTextFlattener::flatten(text)) {
        std::optional<QRectF> u;
        SITextAnchor chunkAnchor = SITextAnchor::start;
        for (std::size_t i = 0; i < chunk.runs.size(); ++i) {
            const auto& r = chunk.runs[i];
            const SvgTextStyle s = r.style.cascade(base);
            const double size = s.fontSize->toSI();
            const double w = r.text.size() * size * 0.6;
            const SITextAnchor a = s.textAnchor.value_or(SITextAnchor::start);
            if (i == 0) chunkAnchor = a;
            // A lone run is anchored at once: 10 characters at size 10 are 60 wide, so a middle
            // anchor at x 100 puts the left edge at 70. Several runs are united first and shifted
            // together below, by the first run's anchor.
            const double left = chunk.x + r.dx - (chunk.runs.size() == 1 ? shift(a, w) : 0);
            const QRectF box(left, chunk.y + r.dy, w, size * 1.2);
            u = u ? unite(*u, box) : box;
        }
        if (!u) continue;
        if (chunk.runs.size() > 1) u->translate(-shift(chunkAnchor, u->width()), 0);
        all = all ? unite(*all, *u) : *u;
    }
    return all;
}

} // namespace tv
