// Checks of the content file and the files it names.
#pragma once

#include <QString>
#include <vector>

#include "Plan.h"
#include "Report.h"

namespace tovika::check {

/// Reads "tutorialu.json" of the materials directory with the player's own loader (every key
/// it reads, with its type), then what the loader lets through but the game cannot play
/// right: duplicate task ids, topics or tasks whose order numbers clash, variant labels and
/// groups, template names and step lists, and every picture, scene and sound file named.
/// Returns the units to check and play (none when the loader refuses the file).
std::vector<Unit> checkContent(const QString& materials, Report& report);

} // namespace tovika::check
