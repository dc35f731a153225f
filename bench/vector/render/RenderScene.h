#pragma once

#include <QString>

namespace tv::bench {

/// A deterministic scene-like picture at 1366 x 768 (about 200 objects with
/// gradients, strokes, masks, dashes and text); variant changes positions and colours.
QString renderScene(int variant);

/// renderScene(variant) made once and kept, for variants 0..2.
const QString& renderSceneText(int variant);

} // namespace tv::bench
