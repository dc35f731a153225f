#include "render/SIPath.h"

#include <QPen>
#include <cmath>

#include "canvas/Dasher.h"
#include "canvas/LayerCanvas.h"
#include "canvas/WideStroke.h"
#include "render/SIBrush.h"

namespace tv {

namespace {

// Qt's anti-aliased filler runs out of its cell pool on paths with very many
// crossing edges and then re-scans band after band: 200,000 random segments take
// seconds, a hostile million minutes. Beyond this many elements a path is filled
// without anti-aliasing, which stays linear; no drawn scene comes near it.
constexpr int kAntialiasedFillLimit = 50'000;

Qt::PenCapStyle qtCap(SIStrokeCap c) {
    switch (c) {
    case SIStrokeCap::round: return Qt::RoundCap;
    case SIStrokeCap::square: return Qt::SquareCap;
    default: return Qt::FlatCap;
    }
}

Qt::PenJoinStyle qtJoin(SIStrokeJoin j) {
    switch (j) {
    case SIStrokeJoin::round: return Qt::RoundJoin;
    case SIStrokeJoin::bevel: return Qt::BevelJoin;
    default: return Qt::SvgMiterJoin;
    }
}

} // namespace

SIPath::SIPath(SharedPath path, SharedPaint paint)
    : SIRenderable(Kind::path, hashMix(std::hash<const void*>()(path.get()), paint->hash())), path_(std::move(path)),
      paint_(std::move(paint)) {}

QRectF SIPath::strokedBounds() const {
    QRectF b = path_->boundingRect();
    if (paint_->strokeColor.kind() != SIColor::Kind::none) {
        const double h = paint_->strokeWidth / 2;
        b.adjust(-h, -h, h, h);
    }
    return b;
}

void SIPath::paint(LayerCanvas& canvas, quint32) const {
    QPainter& p = canvas.painter();
    if (canvas.paintsOnce()) {
        // Qt keeps a converted copy of every path it draws inside the path itself, as big
        // again as the path; for a picture drawn once that copy is dead weight, so the
        // path is drawn from a copy of its own that takes it along when it goes.
        // Setting the fill rule to the other one and then to the one drawn detaches the
        // copy exactly once, whatever rule the shared path has.
        const Qt::FillRule rule = paint_->fillType == SIFillType::evenOdd ? Qt::OddEvenFill : Qt::WindingFill;
        QPainterPath once = *path_;
        once.setFillRule(rule == Qt::WindingFill ? Qt::OddEvenFill : Qt::WindingFill);
        once.setFillRule(rule);
        draw(p, once);
        return;
    }
    const auto bounds = paintBounds();
    if (bounds && tile_.paint(p, *bounds, [this](QPainter& q) { draw(q, *path_); })) return;
    draw(p, *path_);
}

void SIPath::draw(QPainter& p, const QPainterPath& path) const {
    const SIPaint& sp = *paint_;
    const QRectF bbox = strokedBounds();
    if (auto fill = SIBrush::from(sp.fillColor, bbox)) {
        const Qt::FillRule rule = sp.fillType == SIFillType::evenOdd ? Qt::OddEvenFill : Qt::WindingFill;
        const auto covered = SIBrush::coverage(sp.fillColor, bbox);
        if (covered) {
            p.save();
            p.setClipPath(*covered, Qt::IntersectClip);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(*fill);
        const bool huge = path.elementCount() > kAntialiasedFillLimit;
        const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
        if (huge) p.setRenderHint(QPainter::Antialiasing, false);
        if (path.fillRule() == rule) {
            p.drawPath(path);
        } else {
            QPainterPath copy = path;
            copy.setFillRule(rule);
            p.drawPath(copy);
        }
        if (huge) p.setRenderHint(QPainter::Antialiasing, antialiased);
        if (covered) p.restore();
    }
    if (!(sp.strokeWidth > 0)) return;
    if (auto stroke = SIBrush::from(sp.strokeColor, bbox)) {
        QPen pen(*stroke, sp.strokeWidth, Qt::SolidLine, qtCap(sp.strokeCap), qtJoin(sp.strokeJoin));
        // The SVG miter join of Qt takes the limit as SVG defines it: the miter's
        // length over the stroke width, beyond which the join is bevelled.
        pen.setMiterLimit(sp.strokeMiterLimit);
        // Dashes and caps of zero-length pieces follow a path of their own; otherwise
        // the stroke follows the path being drawn.
        const QPainterPath& followed = strokeFollows(p);
        const QPainterPath& along = &followed == path_.get() ? path : followed;
        const auto covered = SIBrush::coverage(sp.strokeColor, bbox);
        if (covered) {
            p.save();
            p.setClipPath(*covered, Qt::IntersectClip);
        }
        if (!WideStroke::draw(p, along, pen)) {
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(along);
        }
        if (covered) p.restore();
    }
}

namespace {

bool hasDashes(const SIPaint& sp) {
    double sum = 0;
    if (sp.strokeDashArray)
        for (double d : *sp.strokeDashArray) sum += d;
    return sp.strokeDashArray && !sp.strokeDashArray->empty() && sum > 0;
}

} // namespace

bool SIPath::prepareDashes(std::size_t* budget) const {
    if (!paint_->strokes() || (!hasDashes(*paint_) && paint_->strokeCap == SIStrokeCap::butt)) return false;
    bool cut = false;
    std::call_once(dashOnce_, [&] { dashed_ = strokedOutline(budget, &cut); });
    return cut;
}

QPainterPath SIPath::strokedOutline(std::size_t* budget, bool* cut) const {
    const SIPaint& sp = *paint_;
    QPainterPath out = hasDashes(sp)
                           ? Dasher::dash(*path_, *sp.strokeDashArray, sp.strokeDashOffset.value_or(0), budget, cut)
                           : *path_;
    // Round and square caps are drawn on pieces without length too (a dotted line is
    // made of them); butt caps of such pieces draw nothing anyway.
    if (sp.strokeCap != SIStrokeCap::butt) out = Dasher::withZeroLengthCaps(out);
    pieces_ = 0;
    for (int i = 0; i < out.elementCount(); ++i)
        if (out.elementAt(i).isMoveTo()) ++pieces_;
    return out;
}

const QPainterPath& SIPath::dashedPath() const {
    const SIPaint& sp = *paint_;
    if (!hasDashes(sp) && sp.strokeCap == SIStrokeCap::butt) return *path_;
    std::call_once(dashOnce_, [&] { dashed_ = strokedOutline(nullptr, nullptr); });
    return dashed_;
}

const QPainterPath& SIPath::strokeFollows(const QPainter& p) const {
    const QPainterPath& dashed = dashedPath();
    if (&dashed == path_.get() || !hasDashes(*paint_)) return dashed;
    const double scale = std::sqrt(std::abs(p.worldTransform().determinant()));
    double period = 0;
    for (double d : *paint_->strokeDashArray) period += d;
    const double work = double(pieces_) * paint_->strokeWidth * scale;
    // A pattern that repeats within a pixel cannot be seen, yet each of its pieces costs
    // the filler as much as a visible one; outlines of sub-pixel pieces of a curve far
    // from its centre are the worst (a dashed circle a million units wide took minutes).
    if (!(work > kMaxDashedStrokeWork) && period * scale >= 1) return dashed;
    // The solid stroke keeps the caps of zero-length pieces.
    std::call_once(solidOnce_, [&] {
        solid_ = paint_->strokeCap == SIStrokeCap::butt ? *path_ : Dasher::withZeroLengthCaps(*path_);
    });
    return solid_;
}

std::optional<PruningBoundary> SIPath::getBoundary(std::vector<ExportedIDBoundary>*,
                                                   const std::optional<Affine>&) const {
    return PruningBoundary(strokedBounds());
}

std::optional<QRectF> SIPath::paintBounds() const {
    QRectF b = path_->boundingRect();
    if (paint_->strokes()) {
        double f = 1;
        if (paint_->strokeJoin == SIStrokeJoin::miter) f = std::max(f, paint_->strokeMiterLimit);
        if (paint_->strokeCap == SIStrokeCap::square) f = std::max(f, std::sqrt(2.0));
        const double h = paint_->strokeWidth / 2 * f;
        b.adjust(-h, -h, h, h);
    }
    return b;
}

bool SIPath::sameAs(const SIRenderable& other) const {
    const auto& o = static_cast<const SIPath&>(other);
    return path_ == o.path_ && (paint_ == o.paint_ || *paint_ == *o.paint_);
}

} // namespace tv
