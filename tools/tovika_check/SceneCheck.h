// Checks of one step's scene: that it exists and parses, what the engine warns about, and
// the markup rules of the template that plays it.
#pragma once

#include <QString>

#include "Plan.h"
#include "Report.h"

namespace tovika::check {

/// A scene's text as the game screen reads it, or none when the file is missing or unreadable
/// (reported).
std::optional<QString> readScene(const QString& materials, const Step& step, Report& report);

/// Checks the scene of a step; true when it can be played (it prepares like the player's and
/// breaks no rule that would stop a template). Sounds the scene names are checked too.
bool checkScene(const QString& materials, const Step& step, const QString& text, bool fromArchive, Report& report);

} // namespace tovika::check
