#include "render/UIPathBuilder.h"

#include "render/SvgArc.h"

namespace tv {

UIPathBuilder::UIPathBuilder(std::function<void(QPainterPath&&)> onEnd) : onEnd_(std::move(onEnd)) {
    path_.setFillRule(Qt::WindingFill);
}

bool UIPathBuilder::full() {
    // The count is tested before adding, so one call may overshoot: a cubic adds three elements,
    // taking 999,999 to 1,000,002.
    if (path_.elementCount() < kMaxElements) return false;
    truncated_ = true;
    return true;
}

void UIPathBuilder::moveTo(QPointF p) {
    if (full()) return;
    path_.moveTo(p);
    start_ = p;
    lengthless_ = true;
}

void UIPathBuilder::lineTo(QPointF p) {
    if (full()) return;
    if (p != start_) lengthless_ = false;
    // Further lines that stay on the first point add nothing; a tiny line back and forth
    // would lose its caps in the stroker.
    if (lengthless_ && path_.elementCount() > 0 &&
        path_.elementAt(path_.elementCount() - 1).type != QPainterPath::MoveToElement)
        return;
    // QPainterPath drops a line to where it already is, and with it the sub-path's caps;
    // a zero-length sub-path must keep them, so the line becomes a tiny one.
    if (path_.elementCount() > 0 && path_.currentPosition() == p) {
        const QPainterPath::Element last = path_.elementAt(path_.elementCount() - 1);
        if (last.type == QPainterPath::MoveToElement) {
            path_.lineTo(p + QPointF(kZeroLengthSegment, 0));
            return;
        }
    }
    path_.lineTo(p);
}

void UIPathBuilder::cubicTo(QPointF c1, QPointF c2, QPointF end) {
    if (full()) return;
    // A curve that stays on one point is a line without length (Qt would drop it).
    const QPointF at = path_.elementCount() > 0 ? path_.currentPosition() : QPointF();
    if (c1 == at && c2 == at && end == at) return lineTo(end);
    lengthless_ = false;
    path_.cubicTo(c1, c2, end);
}

void UIPathBuilder::quadraticBezierTo(QPointF control, QPointF end) {
    if (full()) return;
    const QPointF at = path_.elementCount() > 0 ? path_.currentPosition() : QPointF();
    if (control == at && end == at) return lineTo(end);
    lengthless_ = false;
    path_.quadTo(control, end);
}

void UIPathBuilder::arcToPoint(QPointF end, QPointF radius, double rotation, bool largeArc, bool clockwise) {
    if (full()) return;
    if (end != start_) lengthless_ = false;
    SvgArc::append(path_, end, radius, rotation, largeArc, clockwise);
}

void UIPathBuilder::close() {
    if (full()) return;
    if (!lengthless_ || path_.elementCount() == 0) {
        path_.closeSubpath();
        // What follows a close starts a new sub-path at the same first point.
        lengthless_ = true;
        return;
    }
    // A closed sub-path without length ("M 30 30 z") still draws its round or square cap.
    // Closed, the stroker would give it joins instead, which draw nothing; so it stays an
    // open piece of no visible length, and what follows starts from its first point.
    if (path_.elementAt(path_.elementCount() - 1).type == QPainterPath::MoveToElement)
        path_.lineTo(start_ + QPointF(kZeroLengthSegment, 0));
    path_.moveTo(start_);
}

void UIPathBuilder::addOval(const QRectF& r) {
    if (!full()) path_.addEllipse(QRectF(r.x(), r.y(), std::max(0.0, r.width()), std::max(0.0, r.height())));
}

void UIPathBuilder::end() {
    if (ended_) return;
    // Set before the action runs, so the path, which the action may move from, is handed over only
    // once.
    ended_ = true;
    if (onEnd_) onEnd_(std::move(path_));
}

} // namespace tv
