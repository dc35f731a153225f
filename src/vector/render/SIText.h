#pragma once

#include <vector>

#include "canvas/PaintTile.h"
#include "render/SIRenderable.h"
#include "render/SITextChunk.h"

namespace tv {

/// A text element: its chunks painted in order. Never shared between parents.
class SIText final : public SIRenderable {
public:
    explicit SIText(std::vector<SITextChunkPtr> chunks);

    const std::vector<SITextChunkPtr>& chunks() const { return chunks_; }
    /// The union of the chunks' bounds, computed once; empty without chunks.
    QRectF bounds() const;

    void paint(LayerCanvas& canvas, quint32 currentColor) const override;
    std::optional<PruningBoundary> getBoundary(std::vector<ExportedIDBoundary>* collector,
                                               const std::optional<Affine>& accumulated) const override;
    std::optional<QRectF> paintBounds() const override;
    bool sameAs(const SIRenderable& other) const override { return this == &other; }

private:
    std::vector<SITextChunkPtr> chunks_;
    mutable std::optional<QRectF> bounds_;
    mutable PaintTile tile_;
};

} // namespace tv
