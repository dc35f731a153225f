#include "render/UIPathBuilder.h"

#include "render/SvgArc.h"

namespace tv {

UIPathBuilder::UIPathBuilder(std::function<void(QPainterPath&&)> onEnd) : onEnd_(std::move(onEnd)) {
    path_.setFillRule(Qt::WindingFill);
}

bool UIPathBuilder::full() {
    if (path_.elementCount() < kMaxElements) return false;
    truncated_ = true;
    return true;
}

void UIPathBuilder::moveTo(QPointF p) {
    if (!full()) path_.moveTo(p);
}

void UIPathBuilder::lineTo(QPointF p) {
    if (!full()) path_.lineTo(p);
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
    ended_ = true;
    if (onEnd_) onEnd_(std::move(path_));
}

} // namespace tv
