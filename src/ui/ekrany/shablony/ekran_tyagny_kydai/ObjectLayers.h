// ObjectLayers: where a drag-and-drop object is placed and dragged.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace tv {
class SvgGroup;
class SvgInheritableAttributes;
} // namespace tv

/// The two layers of a draggable object or a field: the placement layer (the group's first
/// child group: where the object stands in the scene) and the drag layer (the last child of
/// the placement layer's first child: what follows the pointer). A scene that lacks a layer
/// gets the nearest group that exists in its place, with a warning, so that every object
/// can still be moved, placed and put back.
struct ObjectLayers {
    tv::SvgGroup* grupa = nullptr;
    tv::SvgGroup* rozmishchennya = nullptr; ///< the placement layer (or its stand-in)
    tv::SvgGroup* tyagnennya = nullptr;     ///< the drag layer (or its stand-in)
    /// The groups from the object's group down to the drag layer's parent: their transforms
    /// turn a pointer's movement into the drag layer's units.
    std::vector<tv::SvgGroup*> nad;

    /// The layers of an object's group; problems go to `poperedyty` as one line each. A field
    /// (`tyagnetsia` false) is never dragged, so it needs no drag layer.
    static ObjectLayers z(tv::SvgGroup* grupa, const std::function<void(const QString&)>& poperedyty,
                          bool tyagnetsia = true);
};
