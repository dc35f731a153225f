#pragma once

#include <QHash>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "edit/SvgEditSnapshot.h"
#include "edit/SvgSubtreeCompare.h"
#include "render/SIGenericDagBuilder.h"
#include "render/ScalableImage.h"
#include "document/SvgGraph.h"

namespace tv {

/// Rebuilds an edited document's picture part by part: each top-level element that is
/// unchanged since the previous build (same node objects, same editable fields: see
/// SvgEditSnapshot) keeps the render nodes it made then, and only the edited ones are
/// cloned, resolved and emitted. Gives up (the caller then builds the whole document)
/// whenever the shortcut could draw differently from a full build: an element that refers
/// by id outside itself, a root with a mask, references or no size, or a root that
/// resolves to nothing.
class SvgIncrementalBuild {
public:
    /// The picture of dom, or none when it needs a full build. Paths of the edited parts
    /// are looked up in, and added to, paths; earlier nodes of the edited parts are offered
    /// for sharing.
    std::optional<ScalableImagePtr> build(const SvgDOM& dom, PathTable& paths);

    /// Forgets every kept part (after a full build, or when the document was replaced).
    void clear();

private:
    struct Part {
        SvgEditSnapshot snapshot;            // the element as it was built
        SvgSubtreeCompare::Scan scan;        // its ids, as they were then
        std::vector<SIRenderablePtr> output; // what it added to the root
        bool none = false;                   // resolution dropped it (defs, empty groups)
    };

    bool sameContext(const SvgDOM& dom, const SvgRoot& root) const;
    bool takeContext(const SvgDOM& dom, const SvgRoot& root);
    void count(const QSet<QString>& ids, int delta);
    void updateDefinitions(const std::vector<SvgNodePtr>& children, const std::vector<bool>& changed,
                           const std::vector<SvgSubtreeCompare::Scan>& fresh, bool removed);

    std::unordered_map<const SvgNode*, Part> parts_;
    std::shared_ptr<SvgRoot> root_;       // the root's own attributes at the previous build
    std::shared_ptr<SvgRoot> styledRoot_; // the same with the style sheet applied
    SvgPaint rootPaint_;                  // what the root's children inherit
    SvgTextStyle rootStyle_;
    SvgStylesheet sheet_;
    std::optional<double> width_, height_;
    QHash<QString, int> definitions_; // how many kept parts define each id
    int duplicated_ = 0;              // ids defined by more than one part
};

} // namespace tv
