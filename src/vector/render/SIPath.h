#pragma once

#include <QPainterPath>
#include <mutex>

#include "canvas/PaintTile.h"
#include "render/SIPaint.h"
#include "render/SIRenderable.h"

namespace tv {

/// Shared immutable platform path; equal geometry shares one.
using SharedPath = std::shared_ptr<const QPainterPath>;
/// Shared immutable paint.
using SharedPaint = std::shared_ptr<const SIPaint>;

/// A path filled and then stroked with a paint.
class SIPath final : public SIRenderable {
public:
    SIPath(SharedPath path, SharedPaint paint);

    const SharedPath& path() const { return path_; }
    const SIPaint& paintSpec() const { return *paint_; }

    void paint(LayerCanvas& canvas, quint32 currentColor) const override;
    std::optional<PruningBoundary> getBoundary(std::vector<ExportedIDBoundary>* collector,
                                               const std::optional<Affine>& accumulated) const override;
    std::optional<QRectF> paintBounds() const override;
    /// Paths compare by identity, paints by value.
    bool sameAs(const SIRenderable& other) const override;

    /// Cuts the dashes now, walking at most *budget pattern entries and lowering it by
    /// what was walked (a picture shares one budget among its paths). True when the
    /// budget ran out on this path. Does nothing when the dashes are already cut.
    bool prepareDashes(std::size_t* budget) const;

    /// Device pixels of stroke width, summed over the dash pieces, above which a dashed
    /// stroke is drawn solid. Each piece costs the filler about its width in pixels of
    /// edge, however short it is: a thousand sub-pixel dashes across a canvas-wide stroke
    /// take the filler seconds and show nothing a solid stroke does not.
    static constexpr double kMaxDashedStrokeWork = 200'000;

private:
    QRectF strokedBounds() const;
    // The path the stroke follows: dashed, and with zero-length pieces made drawable.
    const QPainterPath& dashedPath() const;
    // What the stroke is drawn along at the painter's scale: the dashed path, or the
    // whole path when its pattern repeats within a device pixel or its dashes would cost
    // more than kMaxDashedStrokeWork.
    const QPainterPath& strokeFollows(const QPainter& p) const;
    QPainterPath strokedOutline(std::size_t* budget, bool* cut) const;
    // Draws along path, the shared path or a copy of it made for this paint alone.
    void draw(QPainter& p, const QPainterPath& path) const;
    SharedPath path_;
    SharedPaint paint_;
    // The dashed outline is made on the first paint and kept: measuring and cutting
    // the path again on every frame costs more than drawing it.
    mutable std::once_flag dashOnce_;
    mutable QPainterPath dashed_;
    // Sub-paths of dashed_: the pieces the stroker outlines one by one.
    mutable std::size_t pieces_ = 0;
    mutable std::once_flag solidOnce_;
    mutable QPainterPath solid_;
    mutable PaintTile tile_;
};

} // namespace tv
