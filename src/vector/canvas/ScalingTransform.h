#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <optional>
#include <string_view>

class QPainter;

namespace tv {

/// How a picture is fitted into a box.
enum class BoxFit : std::uint8_t { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };

/// Reads a fit from its name ("contain", "scaleDown", ...); none for an unknown name.
std::optional<BoxFit> boxFitFromName(std::string_view name);

/// The scale and translation that fit a picture's viewport into a box of a given
/// size, placed by an alignment whose x and y run from -1 (start) to 1 (end).
class ScalingTransform {
public:
    ScalingTransform(QPointF alignment, QSizeF box, BoxFit fit, QRectF viewport);

    double scaleX() const { return sx_; }
    double scaleY() const { return sy_; }
    double translateX() const { return tx_; }
    double translateY() const { return ty_; }
    QRectF viewport() const { return viewport_; }

    /// Translates, then scales, the painter.
    void applyToCanvas(QPainter& p) const;
    /// A point in the box to the picture's own coordinates.
    QPointF toSICoordinate(QPointF boxPoint) const;
    /// A rectangle in the picture's own coordinates to the box.
    QRectF toBox(const QRectF& siRect) const;

private:
    double sx_ = 1, sy_ = 1, tx_ = 0, ty_ = 0;
    QRectF viewport_;
};

} // namespace tv
