/*
 * Keeps the last picture and its fitting transform behind a mutex, so painting and hit-testing may
 * run on different threads. Readers copy what they need under the lock and query the picture after
 * releasing it.
 */
#include "load/ExportedIDLookup.h"

#include <cmath>

namespace tv {

void ExportedIDLookup::painted(ScalableImagePtr si, const ScalingTransform& transform) {
    QMutexLocker lock(&mutex_);
    si_ = std::move(si);
    transform_ = transform;
}

void ExportedIDLookup::setPicture(ScalableImagePtr si) {
    QMutexLocker lock(&mutex_);
    si_ = std::move(si);
}

ScalableImagePtr ExportedIDLookup::si() const {
    QMutexLocker lock(&mutex_);
    return si_;
}

std::optional<ScalingTransform> ExportedIDLookup::transform() const {
    QMutexLocker lock(&mutex_);
    return transform_;
}

std::vector<ExportedID> ExportedIDLookup::exportedIDs() const {
    const ScalableImagePtr si = this->si();
    return si ? si->exportedIDs() : std::vector<ExportedID>{};
}

QStringList ExportedIDLookup::hits(QPointF position) const {
    ScalableImagePtr si;
    std::optional<ScalingTransform> transform;
    {
        // Both are copied under one lock, so a paint in between cannot pair one picture with
        // another's transform.
        QMutexLocker lock(&mutex_);
        si = si_;
        transform = transform_;
    }
    QStringList out;
    if (!si || std::isnan(position.x()) || std::isnan(position.y())) return out;
    // Without a paint the control's coordinates are the picture's own.
    const QPointF p = transform ? transform->toSICoordinate(position) : position;
    for (const ExportedID& e : si->exportedIDs()) {
        const QRectF& b = e.bounds;
        // Of two bounds spanning 0 to 10 and 10 to 20, x = 10 hits only the second. An id exported
        // several times is listed once.
        if (b.left() <= p.x() && p.x() < b.right() && b.top() <= p.y() && p.y() < b.bottom() && !out.contains(e.id))
            out.append(e.id);
    }
    return out;
}

} // namespace tv
