// The document's own operations: its id map on demand and the clone that every build
// works on. Nothing here knows the render graph: the document is a stage before it.
#include "document/SvgGraph.h"

#include <stdexcept>

namespace tv {

namespace {

// Deeper than any tree the parser accepts, so the walk ends on a hostile document too.
constexpr int kMaxIdDepth = 1600;

void collectIds(const SvgNodePtr& n, SvgIdLookup& out, int depth) {
    if (!n || depth > kMaxIdDepth) return;
    if (n->id) out.insert(*n->id, n);
    if (n->isGroup())
        for (const auto& c : static_cast<const SvgGroup&>(*n).children) collectIds(c, out, depth + 1);
}

} // namespace

SvgIdLookup SvgDOM::computeIdLookup(const SvgRoot& root) {
    SvgIdLookup out;
    for (const auto& c : root.children) collectIds(c, out, 1);
    return out;
}

SvgIdLookup& SvgDOM::ensureIdLookup() {
    if (!idLookup) idLookup = root ? computeIdLookup(*root) : SvgIdLookup();
    return *idLookup;
}

SvgDOM SvgDOM::clone_() const {
    // Building applies style sheets and resolution to the nodes in place; a built copy
    // no longer shows the document as edited.
    if (built) throw std::logic_error("Parse graph has already been built");
    SvgDOM c;
    if (root) c.root = std::static_pointer_cast<SvgRoot>(root->clone());
    c.stylesheet = stylesheet; // shared on purpose: a replaced rule reaches every later build
    c.width = width;
    c.height = height;
    return c;
}

} // namespace tv
