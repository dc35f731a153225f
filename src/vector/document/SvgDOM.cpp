// The document's own operations: its id map on demand, the clone that every build works
// on, and the walk over its path keys.
#include "emit/SvgDomBuild.h"
#include "emit/SvgPathKeys.h"
#include "document/SvgGraph.h"

#include <stdexcept>

namespace tv {

SvgIdLookup& SvgDOM::ensureIdLookup() {
    if (!idLookup) idLookup = root ? SvgDomBuild::computeIdLookup(*root) : SvgIdLookup();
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

void SvgDOM::visitPaths_(const std::function<void(const PathKey&)>& visitor) const {
    if (root) SvgPathKeys::visit(*root, visitor);
}

} // namespace tv
