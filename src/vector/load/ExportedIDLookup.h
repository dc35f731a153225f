#pragma once

#include <QMutex>
#include <QPointF>
#include <QStringList>
#include <optional>
#include <vector>

#include "canvas/PruningBoundary.h"
#include "canvas/ScalingTransform.h"
#include "render/ScalableImage.h"

namespace tv {

/// Hit-tests a control's positions against the exported ids of the picture it painted
/// last. The owner (a template) creates it empty and hands it to the control, which fills
/// it at every paint; between a change of picture and the next paint it answers for the
/// picture still on the screen. Safe to fill from the painting thread.
class ExportedIDLookup {
public:
    /// Records one paint: the picture and how it was fitted into the control.
    void painted(ScalableImagePtr si, const ScalingTransform& transform);
    /// Records the picture a control shows before it paints (or none).
    void setPicture(ScalableImagePtr si);

    /// The ids whose bounds hold the position (left and top edges in, right and bottom
    /// edges out), in drawing order; none before the first paint or for a position that
    /// is not a number.
    QStringList hits(QPointF position) const;
    /// The exported ids of the picture painted last, in drawing order.
    std::vector<ExportedID> exportedIDs() const;

    ScalableImagePtr si() const;
    std::optional<ScalingTransform> transform() const;

private:
    mutable QMutex mutex_;
    ScalableImagePtr si_;
    std::optional<ScalingTransform> transform_;
};

} // namespace tv
