#pragma once

#include <QString>

#include <functional>

namespace tv {

// Receives the one-line reports of problems that do not stop the engine.
using WarnF = std::function<void(const QString&)>;

} // namespace tv
