/*
 * Collects path segments into a winding-filled QPainterPath, checking a size limit before each one
 * is added. Once the limit is reached, later segments are dropped and the path is marked as
 * truncated, but end() still delivers what was gathered.
 */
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
    if (!full()) path_.moveTo(p);
}

void UIPathBuilder::lineTo(QPointF p) {
    if (full()) return;
    // QPainterPath drops a line to where it already is, and with it the sub-path's caps;
    // a zero-length sub-path must keep them, so the line becomes a tiny one.
    if (path_.elementCount() > 0 && path_.currentPosition() == p) {
        // Only a line straight after a move is replaced: a move to (5, 5) and a line to (5, 5) end
        // at (5.0001, 5).
        const QPainterPath::Element last = path_.elementAt(path_.elementCount() - 1);
        if (last.type == QPainterPath::MoveToElement) {
            path_.lineTo(p + QPointF(kZeroLengthSegment, 0));
            return;
        }
    }
    path_.lineTo(p);
}

void UIPathBuilder::cubicTo(QPointF c1, QPointF c2, QPointF end) {
    if (!full()) path_.cubicTo(c1, c2, end);
}

void UIPathBuilder::quadraticBezierTo(QPointF control, QPointF end) {
    if (!full()) path_.quadTo(control, end);
}

void UIPathBuilder::arcToPoint(QPointF end, QPointF radius, double rotation, bool largeArc, bool clockwise) {
    if (!full()) SvgArc::append(path_, end, radius, rotation, largeArc, clockwise);
}

void UIPathBuilder::close() {
    if (!full()) path_.closeSubpath();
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
