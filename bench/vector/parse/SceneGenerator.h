#pragma once

#include <QByteArray>

namespace tvbench {

/// A deterministic scene like the games draw, only bigger: about 5,000 elements in about
/// 1 MB (groups with transforms, shapes, paths, polygons, text, gradients, uses).
QByteArray generateScene();

/// One path whose data holds the given number of commands (every kind, absolute and
/// relative), wrapped in an svg element.
QByteArray generatePathDocument(int commands);

/// The "d" text of generatePathDocument.
QByteArray generatePathData(int commands);

} // namespace tvbench
