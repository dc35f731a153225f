// Edit-and-build frames of the drag scene without painting, for instruction-count
// profiles of the incremental build (callgrind).
//
//   vector_dom_build_profile [objects] [frames]
#include <QCoreApplication>
#include <cstdio>

#include "DragScene.h"
#include "edit/SvgDOMManager.h"
#include "document/SvgGraph.h"

using namespace tv;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 20;
    auto manager = SvgDOMManager::fromString(dragScene(n), {});
    // Builds the whole scene once, so the loop's builds follow an existing one.
    manager.build();
    // The middle object: obj500 of 1000.
    const QString moved = QStringLiteral("obj%1").arg(n / 2);
    std::size_t nodes = 0;
    for (int i = 0; i < frames; ++i) {
        // Walks object, first child, its first child, then that one's last child. The casts are
        // unchecked, so the scene must keep this nesting of groups.
        auto& object = static_cast<SvgGroup&>(*manager.dom().ensureIdLookup().value(moved));
        auto& placement = static_cast<SvgGroup&>(*object.children.front());
        auto& inner = static_cast<SvgGroup&>(*placement.children.front());
        auto& layer = static_cast<SvgGroup&>(*inner.children.back());
        if (!layer.transform) layer.transform = MutableAffine();
        // Shifts add up, 30 units after 20 frames, so each build meets a changed transform.
        layer.transform->set(0, 2, layer.transform->get(0, 2) + 1.5);
        // A total over all frames, not a count for one.
        nodes += manager.build()->renderables().size();
    }
    std::printf("%d frames of %d objects (%zu top nodes)\n", frames, n, nodes);
    return 0;
}
