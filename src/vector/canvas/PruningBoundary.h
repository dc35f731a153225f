#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <array>

namespace tv {

/// A rectangle that may have been rotated or sheared: its four corners, from the
/// top-left clockwise.
class PruningBoundary {
public:
    explicit PruningBoundary(const QRectF& r) : corners_{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()} {}

    PruningBoundary transformed(const QTransform& t) const {
        PruningBoundary b = *this;
        for (auto& c : b.corners_) c = t.map(c);
        return b;
    }

    /// The axis-aligned rectangle around the corners.
    QRectF getBounds() const {
        double l = corners_[0].x(), r = l, t = corners_[0].y(), b = t;
        for (const auto& c : corners_) {
            l = std::min(l, c.x());
            r = std::max(r, c.x());
            t = std::min(t, c.y());
            b = std::max(b, c.y());
        }
        return QRectF(QPointF(l, t), QPointF(r, b));
    }

    const std::array<QPointF, 4>& corners() const { return corners_; }

private:
    std::array<QPointF, 4> corners_;
};

/// An exported id with the boundary of what it draws, collected while walking.
struct ExportedIDBoundary {
    QString id;
    PruningBoundary boundary;
};

/// An exported id with its rectangle in the picture's own coordinates.
struct ExportedID {
    QString id;
    QRectF bounds;
    bool operator==(const ExportedID& o) const { return id == o.id && bounds == o.bounds; }
    /// "EID(" + id + ", " + rectangle + ")".
    QString toString() const {
        return QStringLiteral("EID(%1, Rect.fromLTRB(%2, %3, %4, %5))")
            .arg(id)
            .arg(bounds.left())
            .arg(bounds.top())
            .arg(bounds.right())
            .arg(bounds.bottom());
    }
};

} // namespace tv
