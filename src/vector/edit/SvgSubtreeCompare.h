#pragma once

#include <QSet>
#include <QString>

#include "document/SvgGraph.h"

namespace tv {

/// Comparison of a root's own fields, and the ids a subtree defines and refers to: what a
/// rebuild needs to know to keep the earlier picture of an unedited part.
class SvgSubtreeCompare {
public:
    /// True when both roots' own fields (children left out) give their children the same
    /// paint, text style and placement. A NaN makes roots differ.
    static bool sameRoot(const SvgRoot& a, const SvgRoot& b);

    /// What a subtree defines and refers to. Scan a styled subtree: rules add references.
    struct Scan {
        QSet<QString> defined;    // ids of its nodes
        QSet<QString> referenced; // use targets, masks, paint references, gradient parents
        QSet<QString> external;   // the referenced ids it does not define
        bool tooDeep = false;     // deeper than resolution follows
    };
    static void scan(const SvgNode& node, Scan& out);
    /// The same for the node's own fields, children left out.
    static void scanOwn(const SvgNode& node, Scan& out);
};

} // namespace tv
