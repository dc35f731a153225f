/*
 * Walks a subtree depth first, gathering the ids its nodes carry and the ids they refer to, and
 * compares two roots field by field. Both scan entry points share scanNode, which enters group
 * children only when told to. References are noted, not followed.
 */
#include "edit/SvgSubtreeCompare.h"

#include "resolve/SvgResolver.h"

namespace tv {

namespace {

// Equal pointers cover the case of both being null; one null against one set counts as different.
bool samePaint(const SvgPaint* a, const SvgPaint* b) {
    return a == b || (a && b && *a == *b);
}
bool sameStyle(const SvgTextStyle* a, const SvgTextStyle* b) {
    return a == b || (a && b && *a == *b);
}

bool sameText(const SvgInheritableTextAttributes& a, const SvgInheritableTextAttributes& b) {
    return samePaint(a.paintOrNull(), b.paintOrNull()) && sameStyle(a.textStyleOrNull(), b.textStyleOrNull()) &&
           a.styleClass() == b.styleClass();
}

bool sameAttributes(const SvgInheritableAttributesNode& a, const SvgInheritableAttributesNode& b) {
    return a.transform == b.transform && a.display == b.display && a.groupAlpha == b.groupAlpha &&
           a.blendMode == b.blendMode && sameText(a, b);
}

void scanPaint(const SvgPaint* p, SvgSubtreeCompare::Scan& out) {
    if (!p) return;
    for (const SvgColor* c : {&p->currentColor, &p->fillColor, &p->strokeColor})
        if (c->isReference()) out.referenced.insert(c->referenceId());
    if (p->mask) out.referenced.insert(*p->mask);
}

void scanSpan(const SvgTextSpan& s, SvgSubtreeCompare::Scan& out, int depth) {
    if (depth > SvgResolver::kMaxDepth) {
        out.tooDeep = true;
        return;
    }
    scanPaint(s.paintOrNull(), out);
    for (const auto& p : s.parts)
        if (p && p->componentKind() == SvgTextSpanComponent::ComponentKind::Span)
            scanSpan(static_cast<const SvgTextSpan&>(*p), out, depth + 1);
}

void scanNode(const SvgNode& n, SvgSubtreeCompare::Scan& out, int depth, bool withChildren) {
    // The walk is cut off here, so once tooDeep is set the id sets may be incomplete.
    if (depth > SvgResolver::kMaxDepth) {
        out.tooDeep = true;
        return;
    }
    if (n.id) out.defined.insert(*n.id);
    if (n.kind() == SvgNode::Kind::GradientNode) {
        if (const auto& pid = static_cast<const SvgGradientNode&>(n).parentID) out.referenced.insert(*pid);
        return;
    }
    if (const auto* a = asAttributesNode(&n)) scanPaint(a->paintOrNull(), out);
    switch (n.kind()) {
    case SvgNode::Kind::Use:
        if (const auto& id = static_cast<const SvgUse&>(n).childID) out.referenced.insert(*id);
        break;
    case SvgNode::Kind::Text:
        // The depth carries on from the text node, so the groups around a text count towards the
        // limit of its spans.
        if (const auto& r = static_cast<const SvgText&>(n).root) scanSpan(*r, out, depth + 1);
        break;
    default:
        if (withChildren && n.isGroup())
            for (const auto& c : static_cast<const SvgGroup&>(n).children)
                if (c) scanNode(*c, out, depth + 1, true);
        break;
    }
}

} // namespace

bool SvgSubtreeCompare::sameRoot(const SvgRoot& a, const SvgRoot& b) {
    return a.id == b.id && a.idIsExported == b.idIsExported && sameAttributes(a, b);
}

// Leaves external empty; only referenced and defined are filled.
void SvgSubtreeCompare::scanOwn(const SvgNode& node, Scan& out) {
    scanNode(node, out, 0, false);
}

void SvgSubtreeCompare::scan(const SvgNode& node, Scan& out) {
    scanNode(node, out, 0, true);
    // Worked out after the walk, because a definition may come later in the subtree than its use.
    // as_const keeps the loop from detaching the shared set.
    for (const QString& id : std::as_const(out.referenced))
        if (!out.defined.contains(id)) out.external.insert(id);
}

} // namespace tv
