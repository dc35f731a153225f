// Plays the drag-and-drop templates (sorting and arranging) through their state, headless.
#pragma once

#include "StepPlayer.h"

namespace tovika::check {

class DragPlayer : public StepPlayer {
public:
    bool plays(TemplateKind kind) const override {
        return kind == TemplateKind::DragSort || kind == TemplateKind::DragArrange;
    }
    StepOutcome play(const Step& step, const QString& text, bool wrongFirst) override;
};

} // namespace tovika::check
