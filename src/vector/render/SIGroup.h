/*
 * Holds a group's children and the settings applied to them as a whole. Nothing changes these
 * after construction except teardown, which moves the children out; this is what lets the hash be
 * taken once and the painted bounds be cached.
 */
#pragma once

#include "canvas/LayerOp.h"
#include "render/SIRenderable.h"

namespace tv {

/// A group: children drawn in order, optionally through a transform, a group alpha
/// and a blend mode (none means normal).
class SIGroup final : public SIRenderable {
public:
    SIGroup(std::vector<SIRenderablePtr> children, std::optional<int> groupAlpha, std::optional<Affine> transform,
            std::optional<LayerOp> blendMode);

    const std::vector<SIRenderablePtr>& children() const { return children_; }
    std::optional<int> groupAlpha() const { return groupAlpha_; }
    const std::optional<Affine>& transform() const { return transform_; }
    std::optional<LayerOp> blendMode() const { return blendMode_; }

    void paint(LayerCanvas& canvas, quint32 currentColor) const override;
    std::optional<PruningBoundary> getBoundary(std::vector<ExportedIDBoundary>* collector,
                                               const std::optional<Affine>& accumulated) const override;
    std::optional<QRectF> paintBounds() const override;
    bool sameAs(const SIRenderable& other) const override;
    void forEachChild(const std::function<void(const SIRenderablePtr&)>& f) const override;
    ~SIGroup() override { dismantle(std::move(children_)); }

protected:
    // The list is cleared after the moves, so that no null pointers stay behind for paint or
    // forEachChild to meet.
    void releaseChildren(std::vector<SIRenderablePtr>& out) override {
        for (auto& c : children_) out.push_back(std::move(c));
        children_.clear();
    }

private:
    std::vector<SIRenderablePtr> children_;
    std::optional<int> groupAlpha_;
    std::optional<Affine> transform_;
    std::optional<LayerOp> blendMode_;
    // The outer optional tells whether the bounds were worked out, the inner one whether anything
    // is drawn, so an empty answer is cached too.
    mutable std::optional<std::optional<QRectF>> paintBounds_; // computed on first use
};

} // namespace tv
