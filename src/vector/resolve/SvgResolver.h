#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/SvgGraph.h"

namespace tv {

/// Turns a parsed tree into a drawable one: follows use references (with symbol
/// sizing), wraps masked nodes, links gradient parents and drops what is never
/// drawn where it stands (defs, masks, empty shapes). Changes the tree in place, so
/// it runs on a clone. Problems become warnings starting with four spaces.
class SvgResolver {
public:
    SvgResolver(const SvgIdLookup& idLookup, WarnF warn);

    /// The node to draw in place of node, or null.
    SvgNodePtr resolve(const SvgNodePtr& node);

    /// Deeper nesting (groups, uses and masks together) is dropped with a warning; no
    /// real scene comes near it, and it keeps the recursion within the stack.
    static constexpr int kMaxDepth = 400;

private:
    SvgNodePtr resolveInner(const SvgNodePtr& node);
    SvgNodePtr resolveGroupChildren(const std::shared_ptr<SvgGroup>& g);
    SvgNodePtr resolveUse(const std::shared_ptr<SvgUse>& use);
    void resolveGradientParent(SvgGradientNode& g);
    SvgNodePtr resolveMask(const SvgNodePtr& node);
    bool onChain(const SvgNode* n) const;

    const SvgIdLookup& ids_;
    WarnF warn_;
    std::vector<const SvgNode*> chain_;                         // referrers, innermost last
    std::unordered_map<const SvgNode*, SvgNodePtr> maskedOnce_; // each masked node wrapped once
    std::unordered_map<const SvgNode*, SvgNodePtr> done_;       // finished resolutions
    // Gradients linked so far: true when their chain ends, false when it runs into a loop.
    std::unordered_map<const SvgGradientNode*, bool> gradients_;
    bool depthWarned_ = false;
};

} // namespace tv
