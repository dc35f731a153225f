#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "syntax/Affine.h"
#include "render/PathKey.h"
#include "render/SIImage.h"
#include "render/SIPaint.h"
#include "render/SITextChunk.h"
#include "syntax/Warn.h"

namespace tv {

class PathBuilder;

/// The calls through which a resolved document is turned into a render graph, in
/// the order a build makes them: vector, init, any nesting of the node calls, then
/// endVector.
class SIBuilder {
public:
    virtual ~SIBuilder() = default;

    virtual const WarnF& warn() const = 0;

    virtual void vector(std::optional<double> width, std::optional<double> height) = 0;
    virtual void init(const std::vector<SIImageData>& images, const std::vector<QString>& strings,
                      const std::vector<std::vector<double>>& floatLists, const std::vector<QStringList>& stringLists,
                      const std::vector<double>& floatValues) = 0;
    virtual void endVector() = 0;

    virtual void group(const std::optional<Affine>& transform, std::optional<int> groupAlpha,
                       SIBlendMode blendMode) = 0;
    virtual void endGroup() = 0;
    virtual void masked(const std::optional<QRectF>& maskBounds, bool usesLuma) = 0;
    virtual void maskedChild() = 0;
    virtual void endMasked() = 0;
    virtual void exportedID(int idIndex) = 0;
    virtual void endExportedID() = 0;

    virtual void path(const QString& pathData, const SIPaint& paint) = 0;
    /// A builder for the shape's geometry, or null when a path under this key exists
    /// already (then the node was added and the caller skips its geometry).
    virtual PathBuilder* startPath(const SIPaint& paint, const PathKey& key) = 0;
    virtual void image(int imageIndex) = 0;

    virtual void text() = 0;
    virtual void textSpan(int xIndex, int yIndex, int textIndex, const SITextAttributes& attributes,
                          const SIPaint& paint) = 0;
    virtual void textMultiSpanChunk(int xIndex, int yIndex, SITextAnchor anchor) = 0;
    virtual void textEnd() = 0;
};

} // namespace tv
