// The adapters that play steps, one per template kind.
#include "StepPlayer.h"

#include "TapPlayer.h"
#ifdef TOVIKA_CHECK_DRAG
#include "DragPlayer.h"
#endif

namespace tovika::check {

// The list is built on the first call and kept until exit, so the pointers playerFor hands out
// stay valid and remain owned here.
const std::vector<std::unique_ptr<StepPlayer>>& stepPlayers() {
    static const std::vector<std::unique_ptr<StepPlayer>> players = [] {
        std::vector<std::unique_ptr<StepPlayer>> v;
        v.push_back(std::make_unique<TapPlayer>());
        v.push_back(std::make_unique<AnimationPlayer>());
#ifdef TOVIKA_CHECK_DRAG
        v.push_back(std::make_unique<DragPlayer>());
#endif
        return v;
    }();
    return players;
}

// The first adapter that accepts the kind wins, so list order decides between two that both do.
StepPlayer* playerFor(TemplateKind kind) {
    for (const auto& p : stepPlayers())
        if (p->plays(kind)) return p.get();
    return nullptr;
}

} // namespace tovika::check
