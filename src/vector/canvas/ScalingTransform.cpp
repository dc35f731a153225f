/*
 * Fits a viewport rectangle into a box: the fit mode picks a scale for each axis, and the
 * alignment then shares out the space left over. The constructor settles scales and offsets once,
 * and the other methods only read them, to set up a painter or to convert between viewport and box
 * coordinates.
 */
#include "canvas/ScalingTransform.h"

#include <QPainter>
#include <algorithm>

namespace tv {

// The match is exact and case-sensitive; an unknown name gives nullopt.
std::optional<BoxFit> boxFitFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, BoxFit> kNames[] = {
        {"fill", BoxFit::fill},           {"contain", BoxFit::contain},     {"cover", BoxFit::cover},
        {"fitWidth", BoxFit::fitWidth},   {"fitHeight", BoxFit::fitHeight}, {"none", BoxFit::none},
        {"scaleDown", BoxFit::scaleDown},
    };
    for (const auto& [n, f] : kNames)
        if (n == name) return f;
    return std::nullopt;
}

ScalingTransform::ScalingTransform(QPointF alignment, QSizeF box, BoxFit fit, QRectF viewport) : viewport_(viewport) {
    const double w = viewport.width(), h = viewport.height();
    const double W = box.width(), H = box.height();
    // An empty viewport cannot be scaled meaningfully; it keeps scale 1.
    const double fw = w > 0 ? W / w : 1.0;
    const double fh = h > 0 ? H / h : 1.0;
    switch (fit) {
    case BoxFit::fill:
        sx_ = fw;
        sy_ = fh;
        break;
    case BoxFit::contain: sx_ = sy_ = std::min(fw, fh); break;
    case BoxFit::cover: sx_ = sy_ = std::max(fw, fh); break;
    case BoxFit::fitWidth: sx_ = sy_ = fw; break;
    case BoxFit::fitHeight: sx_ = sy_ = fh; break;
    case BoxFit::none: sx_ = sy_ = 1; break;
    case BoxFit::scaleDown: sx_ = sy_ = std::min(1.0, std::min(fw, fh)); break;
    }
    // Alignment -1 is the left edge, 0 the centre and 1 the right edge: 100 spare units give 0, 50
    // or 100. Under cover the spare space can be negative, so a centred viewport overhangs both
    // sides equally.
    tx_ = (1 + alignment.x()) * (W - w * sx_) / 2;
    ty_ = (1 + alignment.y()) * (H - h * sy_) / 2;
}

void ScalingTransform::applyToCanvas(QPainter& p) const {
    // Translating first keeps the offset in box units; after scale it would be multiplied by the
    // scale.
    p.translate(tx_, ty_);
    p.scale(sx_, sy_);
}

QRectF ScalingTransform::toBox(const QRectF& r) const {
    const QRectF box((r.left() - viewport_.left()) * sx_ + tx_, (r.top() - viewport_.top()) * sy_ + ty_,
                     r.width() * sx_, r.height() * sy_);
    return box.normalized();
}

QPointF ScalingTransform::toSICoordinate(QPointF b) const {
    // Undoes the steps of toBox in reverse order, so both scales must be non-zero.
    return {(b.x() - tx_) / sx_ + viewport_.left(), (b.y() - ty_) / sy_ + viewport_.top()};
}

} // namespace tv
