#pragma once

#include <QRectF>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "syntax/Affine.h"
#include "canvas/PruningBoundary.h"
#include "render/SIColor.h"

namespace tv {

class LayerCanvas;
class SIRenderable;
using SIRenderablePtr = std::shared_ptr<const SIRenderable>;

/// A node of the render graph: immutable once made, shared between parents and
/// pictures, compared and hashed by structure.
class SIRenderable {
public:
    enum class Kind : std::uint8_t { group, path, masked, image, exportedID, text };

    virtual ~SIRenderable() = default;
    Kind kind() const { return kind_; }

    /// Draws the node; currentColor is ARGB.
    virtual void paint(LayerCanvas& canvas, quint32 currentColor) const = 0;

    /// The node's boundary in its parent's coordinates. With a collector, exported
    /// ids below append their boundaries transformed by the accumulated affine.
    virtual std::optional<PruningBoundary> getBoundary(std::vector<ExportedIDBoundary>* collector,
                                                       const std::optional<Affine>& accumulated) const = 0;

    /// A rectangle, in the parent's coordinates, outside which the node surely
    /// paints nothing (strokes with their joins and caps included); none if empty.
    virtual std::optional<QRectF> paintBounds() const = 0;

    /// Structural equality with a node of the same kind.
    virtual bool sameAs(const SIRenderable& other) const = 0;
    /// The child nodes (for offering a picture's nodes to a later build).
    virtual void forEachChild(const std::function<void(const SIRenderablePtr&)>&) const {}

    std::size_t hash() const { return hash_; }
    bool equals(const SIRenderable& o) const {
        return this == &o || (kind_ == o.kind_ && hash_ == o.hash_ && sameAs(o));
    }

protected:
    SIRenderable(Kind k, std::size_t h) : kind_(k), hash_(h) {}

    /// Moves this node's child pointers into out. Called only on a node that is about
    /// to be destroyed and that nothing else holds.
    virtual void releaseChildren(std::vector<SIRenderablePtr>&) {}
    /// Drops the given nodes without recursion: a node held only here gives up its
    /// children to the work list before it dies, so a chain of 100,000 nested groups
    /// is freed in a loop instead of 100,000 nested destructor calls.
    static void dismantle(std::vector<SIRenderablePtr> pending);

private:
    Kind kind_;
    std::size_t hash_;
};

/// Hash and equality functors for sets of shared nodes.
struct SIRenderableHash {
    std::size_t operator()(const SIRenderablePtr& p) const { return p->hash(); }
};
struct SIRenderableEq {
    bool operator()(const SIRenderablePtr& a, const SIRenderablePtr& b) const { return a->equals(*b); }
};

/// Node lists compare element by element.
bool sameNodes(const std::vector<SIRenderablePtr>& a, const std::vector<SIRenderablePtr>& b);

/// Unites boundaries the way groups do: absent ones are skipped, the first is kept
/// as it is, and each further one widens the running axis-aligned rectangle.
std::optional<PruningBoundary> combineBoundaries(const std::vector<std::optional<PruningBoundary>>& all);

/// The axis-aligned rectangle around both (points and lines included).
QRectF unite(const QRectF& a, const QRectF& b);

/// a × b as an immutable affine.
Affine multiplied(const Affine& a, const Affine& b);

} // namespace tv
