#include "render/SIRenderable.h"

#include <algorithm>

namespace tv {

void SIRenderable::dismantle(std::vector<SIRenderablePtr> pending) {
    while (!pending.empty()) {
        SIRenderablePtr n = std::move(pending.back());
        pending.pop_back();
        // A node shared with another parent or picture stays alive and keeps its
        // children. The nodes are made non-const, so stripping one that only this
        // list still holds is well defined.
        if (n && n.use_count() == 1) const_cast<SIRenderable&>(*n).releaseChildren(pending);
    }
}

bool sameNodes(const std::vector<SIRenderablePtr>& a, const std::vector<SIRenderablePtr>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i]->equals(*b[i])) return false;
    return true;
}

QRectF unite(const QRectF& a, const QRectF& b) {
    // QRectF::united drops a rectangle of zero size; a point still counts here.
    return QRectF(QPointF(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                  QPointF(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

std::optional<PruningBoundary> combineBoundaries(const std::vector<std::optional<PruningBoundary>>& all) {
    std::optional<PruningBoundary> acc;
    for (const auto& b : all) {
        if (!b) continue;
        if (!acc)
            acc = b;
        else
            acc = PruningBoundary(unite(acc->getBounds(), b->getBounds()));
    }
    return acc;
}

Affine multiplied(const Affine& a, const Affine& b) {
    MutableAffine m = a.mutableCopy();
    m.multiplyBy(b);
    return m.toAffine();
}

} // namespace tv
