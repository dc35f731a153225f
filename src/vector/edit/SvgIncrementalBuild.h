#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "edit/SvgEditSnapshot.h"
#include "edit/SvgIdOwners.h"
#include "edit/SvgPathUses.h"
#include "edit/SvgSubtreeCompare.h"
#include "render/SIGenericDagBuilder.h"
#include "render/ScalableImage.h"
#include "document/SvgGraph.h"

namespace tv {

/// Rebuilds an edited document's picture part by part: each top-level element that is
/// unchanged since the previous build (same node objects, same editable fields: see
/// SvgEditSnapshot), and whose references still resolve to unchanged definitions, keeps
/// the render nodes it made then; only the others are cloned, styled, resolved and emitted.
/// References are resolved against the whole document, as a full build resolves them: the
/// elements that hold the definitions an emitted element uses are cloned and resolved with
/// it. Gives up (the caller then builds the whole document) where a part-by-part build
/// could draw differently: a root with a mask or references of its own, no size, or a
/// tree deeper than resolution follows.
class SvgIncrementalBuild {
public:
    /// The picture of dom, or none when it needs a full build. Paths of the emitted parts
    /// are looked up in paths, which afterwards holds the shapes of the current parts only;
    /// earlier nodes of the emitted parts are offered for sharing.
    std::optional<ScalableImagePtr> build(const SvgDOM& dom, PathTable& paths);

    /// Forgets every kept part (after a full build, or when the document was replaced).
    void clear();

    /// How many top-level elements the last build emitted.
    std::size_t emitted() const { return emitted_; }

private:
    // A reference of an element that resolved in another element.
    struct Dependency {
        QString id;
        const SvgNode* element = nullptr; // the element that defined it (null: none did)
        // The defining node, when it refers to nothing itself: then an edit elsewhere in its
        // element leaves the reference drawing as before.
        SvgEditSnapshot definition;
    };
    struct Part {
        SvgEditSnapshot snapshot;                           // the element as it was built
        SvgSubtreeCompare::Scan scan;                       // its ids, styled, as they were then
        std::vector<SIRenderablePtr> output;                // what it added to the root
        std::vector<std::shared_ptr<const SIImage>> images; // the embedded images output draws
        std::vector<PathKey> paths;                         // the keys of its shapes
        std::vector<Dependency> foreign;                    // in the order of scan.referenced
        bool none = false;                                  // resolution dropped it (defs, empty groups)
    };
    struct Frame;

    bool sameContext(const SvgDOM& dom, const SvgRoot& root) const;
    bool takeContext(const SvgDOM& dom, const SvgRoot& root);
    bool examine(Frame& f);
    void forgetRemoved(Frame& f, PathTable& paths);
    void planRebuild(Frame& f);
    std::vector<Dependency> dependenciesOf(Frame& f, std::size_t i, const SvgIdLookup& ids);
    ScalableImagePtr emitParts(Frame& f, const SvgDOM& dom, const SvgIdLookup& ids, PathTable& paths);

    std::unordered_map<const SvgNode*, Part> parts_;
    std::shared_ptr<SvgRoot> root_;       // the root's own attributes at the previous build
    std::shared_ptr<SvgRoot> styledRoot_; // the same with the style sheet applied
    SvgPaint rootDefaults_;               // what the root's paint cascades from
    SvgTextStyle styleDefaults_;
    SvgStylesheet sheet_;
    std::optional<double> width_, height_;
    SvgIdOwners owners_;
    SvgPathUses pathUses_;
    bool prunePaths_ = true; // the table may hold shapes of parts this build does not know
    std::size_t emitted_ = 0;
};

} // namespace tv
