#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "edit/SvgIncrementalBuild.h"
#include "render/SIGenericDagBuilder.h"
#include "render/ScalableImage.h"
#include "document/SvgGraph.h"

namespace tv {

/// Owns one editable document: a scene parsed once, edited in place by its template and
/// turned into a fresh picture after every edit. Builds reuse the previous build's paths
/// and render nodes, so a rebuild after moving one object costs little.
class SvgDOMManager {
public:
    /// Parses text, dropping warnings; the nodes whose ids are listed are exported (their
    /// bounds can be looked up in every picture). Throws ParseError for text that is not
    /// well-formed XML or has no svg element.
    static SvgDOMManager fromString(const QString& text, const QStringList& exportedIds = {});

    SvgDOMManager(SvgDOMManager&&) noexcept;
    SvgDOMManager& operator=(SvgDOMManager&&) noexcept;
    SvgDOMManager(const SvgDOMManager&) = delete;
    SvgDOMManager& operator=(const SvgDOMManager&) = delete;
    ~SvgDOMManager();

    /// The editable document. Between builds callers may change any node's display, class,
    /// transform (replaced or edited in place) and id; reorder, insert and remove children
    /// of any group; insert clones; change the id map; and replace style-sheet entries.
    /// Anything else about a node that has been built (its paint, geometry or text) is
    /// changed by putting an edited clone in its place: build recognises an unedited part
    /// by its node objects and those fields, and keeps that part's earlier render nodes.
    SvgDOM& dom() { return *dom_; }
    const SvgDOM& dom() const { return *dom_; }

    /// A picture of the document as it is now. Earlier pictures stay as they were.
    ScalableImagePtr build();
    /// The same through the whole document: every element cloned, resolved and emitted
    /// (paths and equal nodes of the previous picture still reused). What build falls back
    /// to; also a check of its shortcut.
    ScalableImagePtr buildAfresh();

    /// The picture of the previous build (null before the first).
    const ScalableImagePtr& lastBuilt() const { return lastBuilt_; }
    /// The path table of the previous build (none before the first).
    const std::optional<PathTable>& lastPaths() const { return lastPaths_; }
    /// How many top-level elements the previous build cloned, resolved and emitted: all of
    /// them for a full build, the edited ones (and those drawing with their definitions)
    /// for a rebuild. What tells a rebuild that kept the rest from one that did not.
    std::size_t lastEmittedElements() const { return lastEmitted_; }

private:
    explicit SvgDOMManager(std::shared_ptr<SvgDOM> dom);

    std::shared_ptr<SvgDOM> dom_;
    ScalableImagePtr lastBuilt_;
    std::optional<PathTable> lastPaths_;
    std::unique_ptr<SvgIncrementalBuild> parts_;
    std::size_t lastEmitted_ = 0;
};

} // namespace tv
