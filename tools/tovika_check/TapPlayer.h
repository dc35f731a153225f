// Plays the tapping templates (choose the right one, several touches) through their states.
#pragma once

#include "StepPlayer.h"

namespace tovika::check {

class TapPlayer : public StepPlayer {
public:
    bool plays(TemplateKind kind) const override;
    StepOutcome play(const Step& step, const QString& text, bool wrongFirst) override;
};

/// Plays an animation step: the template cuts the scene with its own parser and then only
/// runs its timeline, so a scene it reads whole ends with no error.
class AnimationPlayer : public StepPlayer {
public:
    bool plays(TemplateKind kind) const override { return kind == TemplateKind::Animation; }
    bool canErr() const override { return false; }
    StepOutcome play(const Step& step, const QString& text, bool wrongFirst) override;
};

} // namespace tovika::check
