// What the content file asks the player to play.
#include "Plan.h"

namespace tovika::check {

// Maps the template names of a content file to a TemplateKind, and each kind to a readable title.
// Names are compared whole and with their case, so one spelled differently becomes Unknown, titled
// "still picture".
TemplateKind templateKind(const QString& name) {
    if (name == QLatin1String("Shablon_0_anim")) return TemplateKind::Animation;
    if (name == QLatin1String("Shablon_1_vubor_pravilnogo")) return TemplateKind::Choose;
    // The number in the name tells sorting (2) from arranging (5).
    if (name == QLatin1String("Shablon_2_drag_and_drop")) return TemplateKind::DragSort;
    if (name == QLatin1String("Shablon_3_multitach")) return TemplateKind::Touches;
    if (name == QLatin1String("Shablon_5_drag_and_drop")) return TemplateKind::DragArrange;
    return TemplateKind::Unknown;
}

QString templateTitle(TemplateKind kind) {
    switch (kind) {
    case TemplateKind::Animation: return QStringLiteral("animation");
    case TemplateKind::Choose: return QStringLiteral("choose the right one");
    case TemplateKind::Touches: return QStringLiteral("several touches");
    case TemplateKind::DragSort: return QStringLiteral("drag and drop: sorting");
    case TemplateKind::DragArrange: return QStringLiteral("drag and drop: arranging");
    case TemplateKind::Unknown: return QStringLiteral("still picture");
    }
    // The switch has no default, so a compiler can warn when a new kind lacks a title.
    return {};
}

} // namespace tovika::check
