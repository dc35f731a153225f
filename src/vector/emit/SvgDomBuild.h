#pragma once

#include "render/SIBuilder.h"
#include "document/SvgGraph.h"

namespace tv {

/// Emits a document into a render-graph builder: style sheet, root defaults,
/// resolution, then the collecting and the building pass. Changes the document's
/// nodes, so it runs once per document object (a clone, when the document is kept).
class SvgDomBuild {
public:
    /// Throws std::logic_error "Parse graph has already been built" on a second call.
    static void build(SvgDOM& dom, SIBuilder& builder);
};

} // namespace tv
