/*
 * Defines the render node that paints a child through a mask, with optional bounds on the mask and
 * a choice between alpha and luminance. The constructor fixes these inputs together with the hash,
 * and painting, boundary and comparison calls only read them.
 */
#pragma once

#include "render/SIRenderable.h"

namespace tv {

/// A child drawn through a mask: the mask's alpha (or, with uses-luma, its
/// luminance times alpha) scales the child.
class SIMasked final : public SIRenderable {
public:
    SIMasked(SIRenderablePtr mask, SIRenderablePtr child, std::optional<QRectF> maskBounds, bool usesLuma);

    const SIRenderablePtr& mask() const { return mask_; }
    const SIRenderablePtr& child() const { return child_; }
    bool usesLuma() const { return usesLuma_; }

    void paint(LayerCanvas& canvas, quint32 currentColor) const override;
    std::optional<PruningBoundary> getBoundary(std::vector<ExportedIDBoundary>* collector,
                                               const std::optional<Affine>& accumulated) const override;
    std::optional<QRectF> paintBounds() const override;
    bool sameAs(const SIRenderable& other) const override;
    void forEachChild(const std::function<void(const SIRenderablePtr&)>& f) const override;

    // Must run here, while mask_ and child_ still exist and releaseChildren still resolves to this
    // class; by the base destructor neither holds.
    ~SIMasked() override {
        std::vector<SIRenderablePtr> v;
        releaseChildren(v);
        dismantle(std::move(v));
    }

protected:
    void releaseChildren(std::vector<SIRenderablePtr>& out) override {
        out.push_back(std::move(mask_));
        out.push_back(std::move(child_));
    }

private:
    SIRenderablePtr mask_, child_;
    // Absent leaves the mask unclipped, whereas a rectangle of zero height makes paint draw
    // nothing.
    std::optional<QRectF> maskBounds_;
    bool usesLuma_;
};

} // namespace tv
