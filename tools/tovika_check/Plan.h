// What the content file asks the player to play: every task cut into the units the game
// screen plays as one (an alternative variant, or a group of steps), each step with its template.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tovika::check {

/// The templates the player knows, by the names a content file gives them.
enum class TemplateKind : std::uint8_t { Animation, Choose, Touches, DragSort, DragArrange, Unknown };

TemplateKind templateKind(const QString& name);
/// A short readable name ("choose the right one", "drag and drop: sorting").
QString templateTitle(TemplateKind kind);

/// One scene the game screen shows, with the template that plays it.
struct Step {
    QString label;        ///< the variant's "variant_number"
    QString templateName; ///< the task's template, or the one the step label names
    TemplateKind kind = TemplateKind::Unknown;
    bool animation = false; ///< prepared as an animation scene (the name or the label holds "anim")
    QString scene;          ///< the scene path as the content file gives it ("/html_file/z1.svg")
    std::optional<QString> scenario;
    bool firstScene = true;
    QString where; ///< "task 1102 › variant 2"
};

/// What the game screen plays as one: an alternative variant, or one group's steps in order.
/// Errors are summed over its steps and turned into one mark.
struct Unit {
    QString where; ///< "task 1102 › variant 2" or "task 1103 › group 1"
    std::vector<Step> steps;
};

} // namespace tovika::check
