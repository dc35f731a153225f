#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "syntax/Affine.h"
#include "document/SvgGraph.h"

namespace tv {

/// What the templates may change in a subtree between builds, recorded node by node: which
/// node objects stand where, and each one's id, class, transform, visibility and group
/// blending. Telling whether a subtree was edited then costs one flat walk, however much
/// paint, geometry and text the subtree holds.
///
/// Paint, text and geometry of a node are not recorded: an edit changes them by putting an
/// edited clone in the node's place, and a new node object is always seen. The snapshot
/// keeps its nodes alive, so a node made after an old one was dropped can never take the
/// old one's address and pass for it.
class SvgEditSnapshot {
public:
    SvgEditSnapshot() = default;
    /// Records node and everything below it.
    explicit SvgEditSnapshot(const SvgNodePtr& node);

    /// True when node is the recorded node and none of the recorded fields changed anywhere
    /// below it. False for an empty snapshot.
    bool unchanged(const SvgNode& node) const;
    /// True for a snapshot that recorded nothing.
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        SvgNodePtr node;
        std::optional<QString> id;
        QString styleClass;
        std::optional<MutableAffine> transform;
        const SvgPaint* paint = nullptr;
        const SvgTextStyle* textStyle = nullptr;
        std::optional<int> groupAlpha;
        std::optional<SIBlendMode> blendMode;
        std::size_t children = 0;
        bool display = true;
        bool idIsExported = false;
    };

    void record(const SvgNodePtr& node, int depth);
    bool matches(const SvgNode& node, std::size_t& at, int depth) const;

    std::vector<Entry> entries_;
};

} // namespace tv
