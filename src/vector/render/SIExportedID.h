/*
 * Forwards painting and bounds to a single child, so wrapping a node alters nothing in the
 * picture. The id matters only for equality, the hash and boundary reports.
 */
#pragma once

#include <QString>

#include "render/SIRenderable.h"

namespace tv {

/// Marks what its child draws with an id, so the picture can report where it is.
class SIExportedID final : public SIRenderable {
public:
    SIExportedID(SIRenderablePtr child, QString id);

    const QString& id() const { return id_; }
    const SIRenderablePtr& child() const { return child_; }

    void paint(LayerCanvas& canvas, quint32 currentColor) const override { child_->paint(canvas, currentColor); }
    std::optional<PruningBoundary> getBoundary(std::vector<ExportedIDBoundary>* collector,
                                               const std::optional<Affine>& accumulated) const override;
    std::optional<QRectF> paintBounds() const override { return child_->paintBounds(); }
    bool sameAs(const SIRenderable& other) const override;
    void forEachChild(const std::function<void(const SIRenderablePtr&)>& f) const override { f(child_); }

    // Inside this destructor the virtual call still resolves to this class's own releaseChildren,
    // which has emptied child_ before dismantle takes the list.
    ~SIExportedID() override {
        std::vector<SIRenderablePtr> v;
        releaseChildren(v);
        dismantle(std::move(v));
    }

protected:
    // Leaves child_ null, so nothing that forwards to the child may be called afterwards.
    void releaseChildren(std::vector<SIRenderablePtr>& out) override { out.push_back(std::move(child_)); }

private:
    SIRenderablePtr child_;
    QString id_;
};

} // namespace tv
