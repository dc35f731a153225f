#pragma once

#include <QRectF>
#include <optional>

namespace tv {

class ScalableImage;

/// Where, in the picture's own coordinates, `after` may paint differently from `before`: an
/// empty rectangle when they paint the same, none when the two cannot be compared (another
/// viewport, another structure at the top) and the whole picture must be painted again.
/// Pictures rebuilt through the editable document share their unchanged nodes, so the walk
/// stops at every shared node and only the edited branches are measured.
std::optional<QRectF> changedArea(const ScalableImage& before, const ScalableImage& after);

} // namespace tv
