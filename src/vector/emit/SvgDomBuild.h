#pragma once

#include <functional>
#include <optional>

#include "document/SvgGraph.h"
#include "render/SIBuilder.h"

namespace tv {

class SvgDagEmitter;

/// Emits a document into a render-graph builder: style sheet, root defaults,
/// resolution, then the collecting and the building pass. Changes the document's
/// nodes, so it runs once per document object (a clone, when the document is kept).
class SvgDomBuild {
public:
    /// Throws std::logic_error "Parse graph has already been built" on a second call.
    static void build(SvgDOM& dom, SIBuilder& builder);

    /// The passes every build makes once its tree is resolved: pass collects the
    /// picture's tables (images, strings, numbers), the builder takes them, and pass runs
    /// again to build the nodes (building true). Both runs must make the same calls.
    using EmitF = std::function<void(SvgDagEmitter& emitter, bool building)>;
    static void emitPasses(SIBuilder& builder, std::optional<double> width, std::optional<double> height,
                           const SvgIdLookup& ids, const EmitF& pass);

    /// The paint the root's own paint cascades from, with the user space fixed.
    static SvgPaint rootDefaults(const QRectF& userSpace);
};

} // namespace tv
