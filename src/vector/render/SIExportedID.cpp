/*
 * Wraps one child and records its boundary under an id while boundaries are computed; the boundary
 * itself goes back to the caller unchanged.
 */
#include "render/SIExportedID.h"

#include <QHash>

namespace tv {

SIExportedID::SIExportedID(SIRenderablePtr child, QString id)
    : SIRenderable(Kind::exportedID, hashMix(child->hash(), qHash(id))), child_(std::move(child)), id_(std::move(id)) {}

std::optional<PruningBoundary> SIExportedID::getBoundary(std::vector<ExportedIDBoundary>* collector,
                                                         const std::optional<Affine>& accumulated) const {
    auto b = child_->getBoundary(collector, accumulated);
    // Runs after the child's own call, so ids nested inside are listed before this one; without
    // accumulated, the boundary is stored untransformed.
    if (collector && b) collector->push_back({id_, accumulated ? b->transformed(accumulated->toQTransform()) : *b});
    return b;
}

bool SIExportedID::sameAs(const SIRenderable& other) const {
    const auto& o = static_cast<const SIExportedID&>(other);
    return id_ == o.id_ && child_->equals(*o.child_);
}

} // namespace tv
