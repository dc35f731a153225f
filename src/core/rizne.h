// rizne: "miscellaneous", small shared helpers of the shell (docs/glossary.md).
#pragma once

#include <QString>

/// Small shared helpers of the application.

/// Reads a built-in asset ("assets/domik.svg") as UTF-8 text; empty when it does not exist.
QString daiSvgAsset(const QString& name);
