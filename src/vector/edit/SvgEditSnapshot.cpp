#include "edit/SvgEditSnapshot.h"

#include "resolve/SvgResolver.h"

namespace tv {

namespace {

const SvgInheritableAttributes* attributesOf(const SvgNode& n) {
    return n.isAttributesNode() ? &static_cast<const SvgInheritableAttributesNode&>(n) : nullptr;
}

const std::vector<SvgNodePtr>* childrenOf(const SvgNode& n) {
    return n.isGroup() ? &static_cast<const SvgGroup&>(n).children : nullptr;
}

// The snapshot holds copies of the node's strings, which share its characters until an edit
// assigns new ones: the common case needs no character comparison.
bool sameText(const QString& a, const QString& b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool sameId(const std::optional<QString>& a, const std::optional<QString>& b) {
    return a.has_value() == b.has_value() && (!a || sameText(*a, *b));
}

} // namespace

SvgEditSnapshot::SvgEditSnapshot(const SvgNodePtr& node) {
    if (node) record(node, 0);
}

void SvgEditSnapshot::record(const SvgNodePtr& node, int depth) {
    Entry e;
    e.node = node;
    if (node) {
        e.id = node->id;
        e.idIsExported = node->idIsExported;
        if (const auto* a = attributesOf(*node)) {
            e.styleClass = a->styleClass();
            e.transform = a->transform;
            e.paint = a->paintOrNull();
            e.textStyle = a->textStyleOrNull();
            e.groupAlpha = a->groupAlpha;
            e.blendMode = a->blendMode;
            e.display = a->display;
        }
        if (const auto* ch = childrenOf(*node)) e.children = ch->size();
    }
    entries_.push_back(std::move(e));
    // Deeper trees are never built part by part (the scan of a part gives up there too), so
    // the snapshot stops where resolution would.
    if (!node || depth > SvgResolver::kMaxDepth) return;
    if (const auto* ch = childrenOf(*node))
        for (const auto& c : *ch) record(c, depth + 1);
}

bool SvgEditSnapshot::matches(const SvgNode& node, std::size_t& at, int depth) const {
    if (at >= entries_.size()) return false;
    const Entry& e = entries_[at++];
    if (e.node.get() != &node || !sameId(e.id, node.id) || e.idIsExported != node.idIsExported) return false;
    if (const auto* a = attributesOf(node)) {
        // A transform holding a NaN never equals itself, so such a node is always rebuilt.
        if (e.display != a->display || e.transform != a->transform || !sameText(e.styleClass, a->styleClass()) ||
            e.paint != a->paintOrNull() || e.textStyle != a->textStyleOrNull() || e.groupAlpha != a->groupAlpha ||
            e.blendMode != a->blendMode)
            return false;
    }
    const auto* ch = childrenOf(node);
    if (!ch) return true;
    if (ch->size() != e.children) return false;
    if (depth > SvgResolver::kMaxDepth) return false;
    for (const auto& c : *ch) {
        if (!c) {
            if (at >= entries_.size() || entries_[at++].node) return false;
        } else if (!matches(*c, at, depth + 1)) {
            return false;
        }
    }
    return true;
}

bool SvgEditSnapshot::unchanged(const SvgNode& node) const {
    std::size_t at = 0;
    return matches(node, at, 0) && at == entries_.size();
}

} // namespace tv
