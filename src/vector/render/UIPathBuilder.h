#pragma once

#include <QPainterPath>
#include <QRectF>
#include <functional>

#include "syntax/PathParser.h"

namespace tv {

/// Builds a QPainterPath from path segments; endpoint arcs become exact Bézier
/// pieces. end() hands the finished path to the completion action, if any.
class UIPathBuilder final : public PathBuilder {
public:
    /// Length of the line that stands for a line to the point the sub-path starts at.
    static constexpr double kZeroLengthSegment = 1e-4;

    explicit UIPathBuilder(std::function<void(QPainterPath&&)> onEnd = {});

    void moveTo(QPointF p) override;
    void lineTo(QPointF p) override;
    void cubicTo(QPointF c1, QPointF c2, QPointF end) override;
    void quadraticBezierTo(QPointF control, QPointF end) override;
    void arcToPoint(QPointF end, QPointF radius, double rotation, bool largeArc, bool clockwise) override;
    void close() override;
    void end() override;
    void addOval(const QRectF& r);

    const QPainterPath& path() const { return path_; }
    /// Whether segments were dropped because the path grew past kMaxElements.
    bool truncated() const { return truncated_; }

    /// No real drawing has paths this large; a hostile one stops growing here.
    static constexpr int kMaxElements = 1'000'000;

private:
    bool full();
    QPainterPath path_;
    std::function<void(QPainterPath&&)> onEnd_;
    bool truncated_ = false;
    bool ended_ = false;
    // The first point of the current sub-path, and whether it has gone nowhere yet.
    QPointF start_;
    bool lengthless_ = true;
};

} // namespace tv
