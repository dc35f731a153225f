/*
 * Walks document subtrees for two purposes: to tell whether two of them match, and to gather the
 * ids one defines and refers to. The comparison checks kind and id first, then the shared
 * attributes, then the fields of the particular kind, and descends into children and text spans in
 * order. The scan takes a similar path but writes into a caller's Scan. Node recursion in both is
 * bounded by SvgResolver::kMaxDepth: past it the comparison answers false for distinct nodes,
 * while the scan sets tooDeep.
 */
#include "dom/SvgSubtreeCompare.h"

#include "dom/SvgResolver.h"

namespace tv {

namespace {

// Two null pointers are equal through the first test, and a null against a paint is unequal, even
// if that paint has nothing set. Paint equality ignores userSpace, so that never makes nodes
// differ.
bool samePaint(const SvgPaint* a, const SvgPaint* b) { return a == b || (a && b && *a == *b); }
bool sameStyle(const SvgTextStyle* a, const SvgTextStyle* b) { return a == b || (a && b && *a == *b); }

// Serves both spans and attribute nodes, which share this base.
bool sameText(const SvgInheritableTextAttributes& a, const SvgInheritableTextAttributes& b) {
    return samePaint(a.paintOrNull(), b.paintOrNull()) && sameStyle(a.textStyleOrNull(), b.textStyleOrNull()) &&
           a.styleClass() == b.styleClass();
}

// The part counts are compared before the loop, which then indexes both lists with one counter.
// Parts are matched by position, so the same parts in another order differ.
bool sameSpan(const SvgTextSpan& a, const SvgTextSpan& b) {
    if (!sameText(a, b) || a.tag != b.tag || a.x != b.x || a.y != b.y || a.dx != b.dx || a.dy != b.dy ||
        a.parts.size() != b.parts.size())
        return false;
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        const auto* pa = a.parts[i].get();
        const auto* pb = b.parts[i].get();
        if (!pa || !pb) {
            if (pa != pb) return false;
            continue;
        }
        // The casts below are chosen from pa's kind alone and are valid for pb only because the
        // kinds are equal here.
        if (pa->componentKind() != pb->componentKind()) return false;
        if (pa->componentKind() == SvgTextSpanComponent::ComponentKind::String) {
            if (static_cast<const SvgTextSpanStringComponent*>(pa)->text !=
                static_cast<const SvgTextSpanStringComponent*>(pb)->text)
                return false;
        } else if (!sameSpan(static_cast<const SvgTextSpan&>(*pa), static_cast<const SvgTextSpan&>(*pb))) {
            return false;
        }
    }
    return true;
}

bool sameAttributes(const SvgInheritableAttributesNode& a, const SvgInheritableAttributesNode& b) {
    return a.transform == b.transform && a.display == b.display && a.groupAlpha == b.groupAlpha &&
           a.blendMode == b.blendMode && sameText(a, b);
}

bool sameNode(const SvgNode& a, const SvgNode& b, int depth) {
    // The same object needs no walk, and this comes before the depth limit, so a shared node
    // matches at any depth.
    if (&a == &b) return true;
    // The top node has depth 0, so nodes at depth kMaxDepth are still compared and those one level
    // further down count as different.
    if (depth > SvgResolver::kMaxDepth) return false;
    // Equal kinds are what allow every later cast of b to follow from a's kind.
    if (a.kind() != b.kind() || a.id != b.id || a.idIsExported != b.idIsExported) return false;
    // Gradient nodes must return here, before the cast to the attributes class, which they do not
    // derive from.
    if (a.kind() == SvgNode::Kind::GradientNode) {
        const auto& ga = static_cast<const SvgGradientNode&>(a);
        const auto& gb = static_cast<const SvgGradientNode&>(b);
        return ga.gradient == gb.gradient && ga.parentID == gb.parentID;
    }
    // Every kind but the gradient node carries the inheritable attributes.
    const auto& aa = static_cast<const SvgInheritableAttributesNode&>(a);
    const auto& ab = static_cast<const SvgInheritableAttributesNode&>(b);
    if (!sameAttributes(aa, ab)) return false;
    // The container kinds share one branch: the fields peculiar to Defs, Symbol and Mask are
    // checked first, so a mismatch there is found before the costlier descent into the children.
    switch (a.kind()) {
    case SvgNode::Kind::Group:
    case SvgNode::Kind::Root:
    case SvgNode::Kind::Defs:
    case SvgNode::Kind::Symbol:
    case SvgNode::Kind::Mask: {
        const auto& x = static_cast<const SvgGroup&>(a);
        const auto& y = static_cast<const SvgGroup&>(b);
        if (a.kind() == SvgNode::Kind::Defs && static_cast<const SvgDefs&>(a).tag != static_cast<const SvgDefs&>(b).tag)
            return false;
        if (a.kind() == SvgNode::Kind::Symbol) {
            const auto& sa = static_cast<const SvgSymbol&>(a);
            const auto& sb = static_cast<const SvgSymbol&>(b);
            if (sa.viewBox != sb.viewBox || sa.width != sb.width || sa.height != sb.height) return false;
        }
        if (a.kind() == SvgNode::Kind::Mask &&
            static_cast<const SvgMask&>(a).maskBounds != static_cast<const SvgMask&>(b).maskBounds)
            return false;
        if (x.children.size() != y.children.size()) return false;
        // Children are paired by index: A, B against B, A is a difference, as it must be where
        // later siblings paint over earlier ones.
        for (std::size_t i = 0; i < x.children.size(); ++i) {
            const SvgNode* ca = x.children[i].get();
            const SvgNode* cb = y.children[i].get();
            if (!ca || !cb) {
                if (ca != cb) return false;
            } else if (!sameNode(*ca, *cb, depth + 1)) {
                return false;
            }
        }
        return true;
    }
    case SvgNode::Kind::Use: {
        const auto& x = static_cast<const SvgUse&>(a);
        const auto& y = static_cast<const SvgUse&>(b);
        // The target is compared by id, not by content, so a change inside the element it names
        // does not show here. scan reports that id among the referenced ones.
        return x.childID == y.childID && x.width == y.width && x.height == y.height;
    }
    case SvgNode::Kind::Path:
        return static_cast<const SvgPath&>(a).pathData == static_cast<const SvgPath&>(b).pathData;
    case SvgNode::Kind::Rect: {
        const auto& x = static_cast<const SvgRect&>(a);
        const auto& y = static_cast<const SvgRect&>(b);
        return x.x == y.x && x.y == y.y && x.width == y.width && x.height == y.height && x.rx == y.rx && x.ry == y.ry;
    }
    case SvgNode::Kind::Ellipse: {
        const auto& x = static_cast<const SvgEllipse&>(a);
        const auto& y = static_cast<const SvgEllipse&>(b);
        return x.cx == y.cx && x.cy == y.cy && x.rx == y.rx && x.ry == y.ry && x.tag == y.tag;
    }
    case SvgNode::Kind::Poly: {
        const auto& x = static_cast<const SvgPoly&>(a);
        const auto& y = static_cast<const SvgPoly&>(b);
        return x.close == y.close && x.tag == y.tag && x.points == y.points;
    }
    case SvgNode::Kind::Image: {
        const auto& x = static_cast<const SvgImage&>(a);
        const auto& y = static_cast<const SvgImage&>(b);
        return x.x == y.x && x.y == y.y && x.width == y.width && x.height == y.height && x.imageData == y.imageData;
    }
    case SvgNode::Kind::Text: {
        const auto& x = static_cast<const SvgText&>(a);
        const auto& y = static_cast<const SvgText&>(b);
        // A text without a root matches nothing but itself, through the identity test at the top.
        return x.root && y.root && sameSpan(*x.root, *y.root);
    }
    default:
        return false; // resolution's own kinds never stand in an edited document
    }
}

// The three colours and the mask are the paint's possible references to other elements. The kind
// is tested first, so referenceId is asked of references only.
void scanPaint(const SvgPaint* p, SvgSubtreeCompare::Scan& out) {
    if (!p) return;
    for (const SvgColor* c : {&p->currentColor, &p->fillColor, &p->strokeColor})
        if (c->isReference()) out.referenced.insert(c->referenceId());
    if (p->mask) out.referenced.insert(*p->mask);
}

// Strings hold no paint and are passed over. Depth continues from the enclosing text node: a text
// at depth 5 has its root span at 6.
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

void scanNode(const SvgNode& n, SvgSubtreeCompare::Scan& out, int depth) {
    // Nothing below this point is recorded, so when tooDeep is set the two id sets may be
    // incomplete.
    if (depth > SvgResolver::kMaxDepth) {
        out.tooDeep = true;
        return;
    }
    // Recorded before the gradient branch returns, so gradient ids are among the defined ones too.
    if (n.id) out.defined.insert(*n.id);
    if (n.kind() == SvgNode::Kind::GradientNode) {
        if (const auto& pid = static_cast<const SvgGradientNode&>(n).parentID) out.referenced.insert(*pid);
        return;
    }
    if (const auto* a = asAttributesNode(&n)) scanPaint(a->paintOrNull(), out);
    switch (n.kind()) {
    // The target is not followed. For a use of "a" where "a" lies outside this subtree and is
    // filled from "g", only "a" is recorded.
    case SvgNode::Kind::Use:
        if (const auto& id = static_cast<const SvgUse&>(n).childID) out.referenced.insert(*id);
        break;
    case SvgNode::Kind::Image: out.hasImage = true; break;
    case SvgNode::Kind::Text:
        if (const auto& r = static_cast<const SvgText&>(n).root) scanSpan(*r, out, depth + 1);
        break;
    // Shapes have no children, so their paint, read above, is all they contribute.
    default:
        if (n.isGroup())
            for (const auto& c : static_cast<const SvgGroup&>(n).children)
                if (c) scanNode(*c, out, depth + 1);
        break;
    }
}

} // namespace

bool SvgSubtreeCompare::same(const SvgNode& a, const SvgNode& b) { return sameNode(a, b, 0); }

// Nothing in out is cleared first, so scanning several subtrees into one Scan gives the union of
// their ids, and a flag set by one stays set.
void SvgSubtreeCompare::scan(const SvgNode& node, Scan& out) { scanNode(node, out, 0); }

} // namespace tv
