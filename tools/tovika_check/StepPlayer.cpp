// The adapters that play steps, one per template kind.
#include "StepPlayer.h"

#include "DragPlayer.h"
#include "TapPlayer.h"

namespace tovika::check {

// Builds the adapters once, on first use, and picks the first whose plays() accepts a template
// kind. The static list keeps ownership, so callers must not delete the pointer they get and must
// handle null.
const std::vector<std::unique_ptr<StepPlayer>>& stepPlayers() {
    static const std::vector<std::unique_ptr<StepPlayer>> players = [] {
        std::vector<std::unique_ptr<StepPlayer>> v;
        v.push_back(std::make_unique<TapPlayer>());
        v.push_back(std::make_unique<AnimationPlayer>());
        v.push_back(std::make_unique<DragPlayer>());
        return v;
    }();
    return players;
}

StepPlayer* playerFor(TemplateKind kind) {
    for (const auto& p : stepPlayers())
        if (p->plays(kind)) return p.get();
    return nullptr;
}

} // namespace tovika::check
