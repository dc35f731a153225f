#include "render/PictureChange.h"

#include <QTransform>

#include "render/SIGroup.h"
#include "render/ScalableImage.h"

namespace tv {

namespace {

// A node that may have changed: what it painted before and paints now, both in the
// picture's coordinates.
void addBounds(const SIRenderablePtr& n, const QTransform& t, QRectF& out) {
    if (const auto b = n->paintBounds()) out |= t.mapRect(*b);
}

bool sameNode(const SIRenderablePtr& a, const SIRenderablePtr& b) {
    // Shared nodes are the rule after an edit; a deep comparison only when the hashes agree.
    return a == b || (a->hash() == b->hash() && a->equals(*b));
}

void compareLists(const std::vector<SIRenderablePtr>& a, const std::vector<SIRenderablePtr>& b, const QTransform& t,
                  QRectF& out);

void compareNodes(const SIRenderablePtr& a, const SIRenderablePtr& b, const QTransform& t, QRectF& out) {
    if (sameNode(a, b)) return;
    if (a->kind() == SIRenderable::Kind::group && b->kind() == SIRenderable::Kind::group) {
        const auto& ga = static_cast<const SIGroup&>(*a);
        const auto& gb = static_cast<const SIGroup&>(*b);
        // The same group with other children: only the children that differ count. A group
        // whose own transform, alpha or blend changed is measured whole.
        if (ga.groupAlpha() == gb.groupAlpha() && ga.blendMode() == gb.blendMode() &&
            ga.transform() == gb.transform()) {
            const QTransform inner = ga.transform() ? ga.transform()->toQTransform() * t : t;
            compareLists(ga.children(), gb.children(), inner, out);
            return;
        }
    }
    addBounds(a, t, out);
    addBounds(b, t, out);
}

void compareLists(const std::vector<SIRenderablePtr>& a, const std::vector<SIRenderablePtr>& b, const QTransform& t,
                  QRectF& out) {
    if (a.size() != b.size()) {
        // Nodes came or went: everything from the first difference on may have moved in
        // the painting order.
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && sameNode(a[i], b[i])) ++i;
        for (std::size_t k = i; k < a.size(); ++k) addBounds(a[k], t, out);
        for (std::size_t k = i; k < b.size(); ++k) addBounds(b[k], t, out);
        return;
    }
    for (std::size_t i = 0; i < a.size(); ++i) compareNodes(a[i], b[i], t, out);
}

} // namespace

std::optional<QRectF> changedArea(const ScalableImage& before, const ScalableImage& after) {
    if (before.viewport() != after.viewport()) return std::nullopt;
    QRectF out;
    compareLists(before.renderables(), after.renderables(), QTransform(), out);
    return out;
}

} // namespace tv
