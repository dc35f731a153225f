#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "render/CanonicalizedData.h"
#include "render/SIBuilder.h"
#include "document/SvgGraph.h"
#include "resolve/SvgTextFlattener.h"

namespace tv {

/// Walks a resolved tree and drives a render-graph builder. The same emitter runs
/// the collecting pass and the building pass, so both see the same calls.
class SvgDagEmitter {
public:
    SvgDagEmitter(SIBuilder& builder, CanonicalizedData& data, const SvgIdLookup& ids);

    /// Emits node; returns whether anything was added.
    bool emitNode(const SvgNode& node, const SvgPaint& paint, const SvgTextStyle& style, bool blendHandled = false);

    /// Emits a root whose drawn children (drawn of them) are put in by emitChildren, with
    /// the paint and text style they inherit: the markers and group that emitNode gives the
    /// root, around children some of which may be nodes of an earlier picture.
    using ChildrenF = std::function<void(const SvgPaint&, const SvgTextStyle&)>;
    void emitRoot(const SvgRoot& root, const SvgPaint& defaults, const SvgTextStyle& styleDefaults, std::size_t drawn,
                  const ChildrenF& emitChildren);

    /// Whether drawing the node into a mask can leave anything but white.
    bool canUseLuma(const SvgNode& node, const SvgPaint& paint, const SvgTextStyle& style);

    /// A tree that draws a shape through many uses of uses would emit an
    /// astronomical number of nodes; past this count emission stops with a warning.
    static constexpr long kMaxDrawnNodes = 200'000;

private:
    bool emitGroup(const SvgGroup& g, const SvgPaint& paint, const SvgTextStyle& style, SIBlendMode blend,
                   bool forceGroup);
    // What a group's own fields open around its children, and their closing.
    struct Opened {
        bool exported = false;
        bool group = false;
    };
    Opened openGroup(const SvgGroup& g, SIBlendMode blend, bool forceGroup, std::size_t drawn);
    void closeGroup(Opened o);
    bool emitShape(const SvgPathMaker& s, const SvgPaint& paint, SIBlendMode blend);
    void makePath(const SvgPathMaker& s, const SvgPaint& paint);
    bool emitImage(const SvgImage& i, const SvgPaint& paint, SIBlendMode blend);
    bool emitMasked(const SvgMasked& m, const SvgPaint& paint, const SvgTextStyle& style);
    bool emitText(const SvgText& t, const SvgPaint& paint, const SvgTextStyle& style, SIBlendMode blend);
    void emitRun(const SvgFlatSpan& run, double x, double y, const SvgPaint& paint, const SvgTextStyle& style);
    static SITextAttributes runAttributes(const SvgFlatSpan& run, const SvgTextStyle& style);
    // The bounds of a text as painted (fonts loaded), before its own transform.
    std::optional<QRectF> laidOutBounds(const SvgText& t, const SvgTextStyle& inherited);
    bool exported(const SvgNode& n) const { return n.idIsExported && n.id; }
    bool budget();
    const std::vector<SvgTextChunk>& flattened(const SvgText& t);

    SIBuilder& b_;
    CanonicalizedData& data_;
    const SvgIdLookup& ids_;
    long drawn_ = 0;
    bool stopped_ = false;
    int depth_ = 0;
    std::unordered_map<const SvgText*, std::vector<SvgTextChunk>> texts_;
};

} // namespace tv
