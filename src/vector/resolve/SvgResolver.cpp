#include "resolve/SvgResolver.h"

#include "resolve/SvgBounds.h"

#include <cmath>

namespace tv {

SvgResolver::SvgResolver(const SvgIdLookup& idLookup, WarnF warn) : ids_(idLookup), warn_(std::move(warn)) {
    if (!warn_) warn_ = [](const QString&) {};
}

bool SvgResolver::onChain(const SvgNode* n) const {
    for (const SvgNode* c : chain_)
        if (c == n) return true;
    return false;
}

SvgNodePtr SvgResolver::resolve(const SvgNodePtr& node) {
    if (!node) return nullptr;
    // A node reached again through another use resolves to the same result; this
    // keeps a wide fan-out of uses linear instead of exponential.
    if (auto it = done_.find(node.get()); it != done_.end()) return it->second;
    if (int(chain_.size()) >= kMaxDepth) {
        if (!depthWarned_) {
            warn_(QStringLiteral("    Nesting deeper than %1 levels ignored").arg(kMaxDepth));
            depthWarned_ = true;
        }
        return nullptr;
    }
    SvgNodePtr r = resolveInner(node);
    done_[node.get()] = r;
    return r;
}

SvgNodePtr SvgResolver::resolveGroupChildren(const std::shared_ptr<SvgGroup>& g) {
    chain_.push_back(g.get());
    std::vector<SvgNodePtr> kept;
    kept.reserve(g->children.size());
    for (const auto& c : g->children)
        if (auto r = resolve(c)) kept.push_back(std::move(r));
    chain_.pop_back();
    g->children = std::move(kept);
    if (g->children.empty()) return nullptr;
    if (g->transform && g->transform->determinant() == 0) return nullptr;
    return g;
}

SvgNodePtr SvgResolver::resolveInner(const SvgNodePtr& node) {
    switch (node->kind()) {
    case SvgNode::Kind::Group:
    case SvgNode::Kind::Root:
    case SvgNode::Kind::Symbol: {
        auto r = resolveGroupChildren(std::static_pointer_cast<SvgGroup>(node));
        return r ? resolveMask(r) : nullptr;
    }
    case SvgNode::Kind::Defs: resolveGroupChildren(std::static_pointer_cast<SvgGroup>(node)); return nullptr;
    case SvgNode::Kind::Mask: resolveGroupChildren(std::static_pointer_cast<SvgGroup>(node)); return nullptr;
    case SvgNode::Kind::Path: return static_cast<SvgPath&>(*node).pathData.isEmpty() ? nullptr : resolveMask(node);
    case SvgNode::Kind::Ellipse: {
        const auto& e = static_cast<SvgEllipse&>(*node);
        // Not-a-number passes: only a radius known to be 0 or less drops the shape.
        return (e.rx <= 0 || e.ry <= 0) ? nullptr : resolveMask(node);
    }
    case SvgNode::Kind::Poly: return static_cast<SvgPoly&>(*node).points.size() < 2 ? nullptr : resolveMask(node);
    case SvgNode::Kind::Image: {
        const auto& i = static_cast<SvgImage&>(*node);
        return (i.width <= 0 || i.height <= 0) ? nullptr : resolveMask(node);
    }
    case SvgNode::Kind::Rect:
    case SvgNode::Kind::Text:
    case SvgNode::Kind::Masked: return resolveMask(node);
    case SvgNode::Kind::Use: return resolveUse(std::static_pointer_cast<SvgUse>(node));
    case SvgNode::Kind::GradientNode: resolveGradientParent(static_cast<SvgGradientNode&>(*node)); return nullptr;
    }
    return nullptr;
}

SvgNodePtr SvgResolver::resolveUse(const std::shared_ptr<SvgUse>& use) {
    if (!use->childID) {
        warn_(QStringLiteral("    <use> has no href"));
        return nullptr;
    }
    auto it = ids_.find(*use->childID);
    if (it == ids_.end() || !it.value()) {
        warn_(QStringLiteral("    <use> references nonexistent ") + *use->childID);
        return nullptr;
    }
    const SvgNodePtr target = it.value();
    // The use itself is on the chain too, so a use naming itself (or a ring of uses)
    // is caught instead of recursing without end.
    if (target.get() == use.get() || onChain(target.get())) {
        warn_(QStringLiteral("    Ignoring <use> that refers to itself."));
        return nullptr;
    }
    chain_.push_back(use.get());
    SvgNodePtr resolved = resolve(target);
    chain_.pop_back();
    if (!resolved) return nullptr;
    if (use->transform && use->transform->determinant() == 0) return nullptr;

    std::optional<MutableAffine> transform = use->transform;
    if (resolved->kind() == SvgNode::Kind::Symbol && use->width && use->height) {
        const auto& sym = static_cast<const SvgSymbol&>(*resolved);
        std::optional<QRectF> rect;
        if (!sym.width || !sym.height) {
            if (sym.viewBox)
                rect = sym.viewBox;
            else {
                SvgTextStyle inheritAll;
                rect = SvgBounds::untransformed(sym, inheritAll);
            }
        }
        auto divisor = [&](const std::optional<double>& own, bool horizontal) -> std::optional<double> {
            if (own) return own;
            if (rect) return horizontal ? rect->width() : rect->height();
            return std::nullopt;
        };
        const auto dw = divisor(sym.width, true), dh = divisor(sym.height, false);
        const double sx = dw ? *use->width / *dw : 1.0;
        const double sy = dh ? *use->height / *dh : 1.0;
        if (sx != 1 || sy != 1) {
            if (!transform) transform = MutableAffine();
            transform->multiplyBy(MutableAffine::scale(sx, sy));
        }
    }
    auto g = std::make_shared<SvgGroup>();
    if (const SvgPaint* p = use->paintOrNull()) g->paint() = *p;
    if (const SvgTextStyle* s = use->textStyleOrNull()) g->textStyle() = *s;
    g->groupAlpha = use->groupAlpha;
    g->transform = transform;
    // Carried over as well, so a hidden, blended or exported use stays so.
    g->display = use->display;
    g->blendMode = use->blendMode;
    g->id = use->id;
    g->idIsExported = use->idIsExported;
    g->children.push_back(resolved);
    return resolveMask(g);
}

void SvgResolver::resolveGradientParent(SvgGradientNode& g) {
    if (!g.parentID || !g.gradient || gradients_.count(&g)) return;
    auto gradientNode = [this](const QString& id) -> SvgGradientNode* {
        auto it = ids_.find(id);
        if (it == ids_.end() || !it.value() || it.value()->kind() != SvgNode::Kind::GradientNode) return nullptr;
        return static_cast<SvgGradientNode*>(it.value().get());
    };
    // Up the chain until its top, a gradient already linked, or a loop. Every gradient
    // walked is linked here, so each link of a chain is followed once in all.
    std::vector<SvgGradientNode*> walk{&g};
    std::unordered_set<const SvgGradientColor*> seen{g.gradient.get()};
    bool loop = false;
    for (SvgGradientNode* at = &g; at->parentID;) {
        SvgGradientNode* next = gradientNode(*at->parentID);
        if (!next || !next->gradient) break;
        if (auto known = gradients_.find(next); known != gradients_.end()) {
            loop = !known->second;
            break;
        }
        // A gradient met twice closes a loop.
        if (!seen.insert(next->gradient.get()).second) {
            loop = true;
            break;
        }
        // The top of the chain has no parent to link.
        if (!next->parentID) break;
        walk.push_back(next);
        at = next;
    }
    // Linked from the top down, so each settles on a settled parent.
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        SvgGradientNode& n = **it;
        gradients_[&n] = !loop;
        if (loop) {
            // Any gradient whose chain runs into a loop is cut from its parent.
            warn_(QStringLiteral("    Gradient references itself:  ") + *n.parentID);
            n.gradient->setParent(nullptr);
        } else if (SvgGradientNode* parent = gradientNode(*n.parentID)) {
            n.gradient->setParent(parent->gradient);
        } else {
            warn_(QStringLiteral("    Gradient references non-existent gradient ") + *n.parentID);
            n.gradient->setParent(nullptr);
        }
        n.gradient->settle();
    }
}

SvgNodePtr SvgResolver::resolveMask(const SvgNodePtr& node) {
    auto* a = asAttributesNode(node.get());
    const SvgPaint* paint = a ? a->paintOrNull() : nullptr;
    if (!paint || !paint->mask) return node;
    if (auto it = maskedOnce_.find(node.get()); it != maskedOnce_.end()) return it->second;
    auto found = ids_.find(*paint->mask);
    if (found == ids_.end() || !found.value() || found.value()->kind() != SvgNode::Kind::Mask) {
        warn_(QStringLiteral("    ") + node->tagName() + QStringLiteral(" references nonexistent mask ") +
              *paint->mask);
        return node;
    }
    const SvgNodePtr& maskNode = found.value();
    if (onChain(maskNode.get())) {
        const SvgPaint* mp = static_cast<const SvgMask&>(*maskNode).paintOrNull();
        warn_(mp && mp->inClipPath ? QStringLiteral("    Ignoring clip path that refers to itself.")
                                   : QStringLiteral("    Ignoring mask that refers to itself."));
        return node;
    }
    // The mask's content is settled before it is used, with the mask on the chain: a ring
    // of masks (or clip paths) through their children is then cut where it closes, as a
    // mask naming itself is, instead of being built into a graph that loops.
    if (!done_.count(maskNode.get())) resolve(maskNode);
    auto child2 = std::dynamic_pointer_cast<SvgInheritableAttributesNode>(node);
    auto masked = std::make_shared<SvgMasked>(child2, std::static_pointer_cast<SvgMask>(found.value()));
    masked->id = node->id;
    masked->idIsExported = node->idIsExported;
    node->id.reset();
    node->idIsExported = false;

    const SvgTextStyle* ts = a->textStyleOrNull();
    const bool plain = !a->transform && (!ts || ts->isAllInherit()) && !a->groupAlpha &&
                       (!a->blendMode || *a->blendMode == SIBlendMode::normal);
    SvgNodePtr result = masked;
    if (!plain) {
        // The mask applies in the node's own coordinates; opacity and blending apply
        // to the masked result.
        auto g = std::make_shared<SvgGroup>();
        g->transform = a->transform;
        if (ts) g->textStyle() = *ts;
        g->groupAlpha = a->groupAlpha;
        g->blendMode = a->blendMode;
        a->transform.reset();
        a->setTextStyle(std::nullopt);
        a->groupAlpha.reset();
        a->blendMode = SIBlendMode::normal;
        g->children.push_back(masked);
        result = g;
    }
    maskedOnce_[node.get()] = result;
    return result;
}

} // namespace tv
