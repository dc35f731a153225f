#pragma once

#include <QSet>
#include <QString>

#include "src/svg_graph/SvgGraph.h"

namespace tv {

/// Structural comparison of document subtrees, and the ids a subtree defines and refers to:
/// what a rebuild needs to know to keep the earlier picture of an unedited part.
class SvgSubtreeCompare {
public:
    /// True when both subtrees would build the same picture in the same context: every
    /// field an edit may change is equal, node by node. Shared values (gradients, image
    /// bytes) compare by identity or content; a NaN makes nodes differ.
    static bool same(const SvgNode& a, const SvgNode& b);

    /// What a subtree defines and refers to.
    struct Scan {
        QSet<QString> defined;    // ids of its nodes
        QSet<QString> referenced; // use targets, masks, paint references, gradient parents
        bool hasImage = false;    // embedded raster images (decoded per picture)
        bool tooDeep = false;     // deeper than resolution follows
    };
    static void scan(const SvgNode& node, Scan& out);
};

} // namespace tv
