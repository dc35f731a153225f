/*
 * Walks a drawing group down its child groups to fill an ObjectLayers. The pointers it hands out
 * are borrowed from the drawing, so they hold only while those groups live.
 */
#include "ObjectLayers.h"

#include "document/SvgGraph.h"

namespace {

tv::SvgGroup* asGroup(const tv::SvgNodePtr& n) {
    return n && n->kind() == tv::SvgNode::Kind::Group ? static_cast<tv::SvgGroup*>(n.get()) : nullptr;
}

} // namespace

ObjectLayers ObjectLayers::z(tv::SvgGroup* grupa, const std::function<void(const QString&)>& poperedyty,
                             bool tyagnetsia) {
    ObjectLayers s;
    s.grupa = grupa;
    if (!grupa) return s;
    const QString id = grupa->id.value_or(QStringLiteral("(no id)"));
    s.rozmishchennya = grupa->children.empty() ? nullptr : asGroup(grupa->children.front());
    if (!s.rozmishchennya) {
        if (tyagnetsia) poperedyty(QStringLiteral("object %1 has no placement layer; its own group stands in").arg(id));
        s.rozmishchennya = grupa;
        s.tyagnennya = grupa;
        return s;
    }
    tv::SvgGroup* vnutrishnii =
        s.rozmishchennya->children.empty() ? nullptr : asGroup(s.rozmishchennya->children.front());
    // The path is first child, first child, last child, and each step must be a group. A field
    // that stops short keeps a null tyagnennya and draws no warning.
    s.tyagnennya = vnutrishnii && !vnutrishnii->children.empty() ? asGroup(vnutrishnii->children.back()) : nullptr;
    if (!s.tyagnennya) {
        if (!tyagnetsia) return s;
        // The placement layer is edited when the object is placed; dragging the whole group
        // keeps the two edits apart.
        poperedyty(QStringLiteral("object %1 has no drag layer; its own group is dragged").arg(id));
        s.tyagnennya = grupa;
    } else {
        s.nad = {grupa, s.rozmishchennya, vnutrishnii};
    }
    return s;
}
