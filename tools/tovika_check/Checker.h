// The whole check of one package.
#pragma once

#include <QString>

#include "Report.h"

namespace tovika::check {

/// Checks the package at `path` (an archive or a materials directory): the content file, every
/// file it names, every scene against the engine and its template's markup, then plays every
/// variant the adapters of this build can play, with the right moves (mark 4) and with one
/// wrong move first (mark 3). Needs a running Qt application (the templates are Qt objects).
Report checkPackage(const QString& path);

} // namespace tovika::check
