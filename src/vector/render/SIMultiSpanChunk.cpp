/*
 * Places several text runs side by side and anchors them as one unit. Painting sums the run widths
 * to find the start, then moves the painter along run by run; the bounds are built from the same
 * run boxes and cached on first use.
 */
#include "render/SIMultiSpanChunk.h"

#include <QPainter>

#include "canvas/LayerCanvas.h"
#include "render/SIRenderable.h"

namespace tv {

SIMultiSpanChunk::SIMultiSpanChunk(double x, double y, SITextAnchor anchor,
                                   std::vector<std::shared_ptr<const SITextSpan>> spans)
    : x_(x), y_(y), anchor_(anchor), spans_(std::move(spans)) {}

void SIMultiSpanChunk::paint(LayerCanvas& canvas, const QRectF& textBounds) const {
    double total = 0;
    for (const auto& s : spans_) total += s->bounds().width();
    double x = x_;
    if (anchor_ == SITextAnchor::end)
        x -= total;
    else if (anchor_ == SITextAnchor::middle)
        x -= total / 2;
    QPainter& p = canvas.painter();
    p.save();
    p.translate(x, y_);
    // The text bounds move opposite to the painter at each step, so every run sees the same
    // whole-text box in its own coordinates.
    QRectF tb = textBounds.translated(-x, -y_);
    for (const auto& s : spans_) {
        s->paint(canvas, tb);
        const double w = s->bounds().width();
        p.translate(w, 0);
        tb.translate(-w, 0);
    }
    p.restore();
}

QRectF SIMultiSpanChunk::bounds() const {
    if (!bounds_) {
        QRectF u;
        bool first = true;
        for (const auto& s : spans_) {
            if (first) {
                u = s->bounds();
                first = false;
            } else {
                u = unite(u, s->bounds().translated(u.right(), 0));
            }
        }
        const double L = u.left(), R = u.right();
        // For runs 30 and 20 wide starting at 0, L is 0 and R is 50; anchored in the middle at x
        // 100, left becomes 75.
        double left = x_ + L;
        if (anchor_ == SITextAnchor::middle)
            left = x_ + L - R / 2;
        else if (anchor_ == SITextAnchor::end)
            left = x_ + L - R;
        bounds_ = QRectF(left, y_ + u.top(), R - L, u.height());
    }
    return *bounds_;
}

} // namespace tv
