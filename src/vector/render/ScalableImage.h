#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "canvas/PruningBoundary.h"
#include "render/SIImage.h"
#include "render/SIRenderable.h"
#include "syntax/Warn.h"

class QPainter;
template <typename T>
class QFuture;

namespace tv {

class AssetBundle;
class ScalableImage;
class SvgDOM;
using ScalableImagePtr = std::shared_ptr<const ScalableImage>;

/// A built picture: an immutable render graph with the document's size. Painting,
/// the viewport and the exported ids are answered from the graph.
class ScalableImage {
public:
    ScalableImage(std::optional<double> width, std::optional<double> height,
                  std::vector<std::shared_ptr<const SIImage>> images);

    /// A picture with no nodes, no size and no images.
    static ScalableImagePtr blank();

    // The three entries below are defined by the load stage, the one that sees the parser
    // and the emitter as well as this graph; calling them needs tovika_vector_load.

    /// Parses SVG text and builds its picture. Problems that do not stop the build go
    /// to warn; a document that cannot be read throws ParseError. Nodes whose ids are
    /// listed in exportedIds are reported by exportedIDs(). beforeBuild, when given, sees
    /// the parsed document before its picture is built (a caller that prepares what the
    /// drawing needs, such as fonts, decides from the document instead of parsing twice).
    static ScalableImagePtr fromSvgString(const QString& svg, const WarnF& warn, const QStringList& exportedIds = {},
                                          const std::function<void(const SvgDOM&)>& beforeBuild = {});
    /// The same from the UTF-8 bytes of a file, without a copy of the text in UTF-16 (a
    /// large document is read in a third of the memory).
    static ScalableImagePtr fromSvgUtf8(const QByteArray& utf8, const WarnF& warn, const QStringList& exportedIds = {});

    /// Loads a built-in picture ("assets/...", kept in Qt's resource system) and builds it
    /// on a worker thread. The future fails when the asset is missing or cannot be parsed.
    static QFuture<ScalableImagePtr> fromSvgAsset(const QString& key, WarnF warn = {});
    /// The same from another bundle of assets.
    static QFuture<ScalableImagePtr> fromSvgAsset(const AssetBundle& bundle, const QString& key, WarnF warn = {});

    /// Decodes the embedded raster images off the user-interface thread; completes when all
    /// are decoded. Counted: each call needs one unprepareImages, and the images are released
    /// at the last. Call both on the user-interface thread.
    QFuture<void> prepareImages() const;
    void unprepareImages() const;

    std::optional<double> width() const { return width_; }
    std::optional<double> height() const { return height_; }
    const std::vector<std::shared_ptr<const SIImage>>& images() const { return images_; }
    const std::vector<SIRenderablePtr>& renderables() const { return renderables_; }
    quint32 currentColor() const { return 0xff000000; }

    /// Draws the picture in its own coordinates, clipped to the viewport.
    void paint(QPainter& painter) const;
    /// Paints a picture that will not be painted again (a one-shot render): nothing is
    /// kept for later frames, so a large drawing holds one copy of each path, not two.
    void paintOnce(QPainter& painter) const;
    /// (0, 0, width, height) with a size; else the bounds of the graph.
    QRectF viewport() const;
    /// Each exported id with the bounds of what it draws, in drawing order.
    const std::vector<ExportedID>& exportedIDs() const;
    std::optional<PruningBoundary> getBoundary(std::vector<ExportedIDBoundary>* collector,
                                               const std::optional<Affine>& accumulated) const;

    /// Sets the top-level nodes; only the builder calls this, once.
    void setRenderables(std::vector<SIRenderablePtr> nodes) { renderables_ = std::move(nodes); }

private:
    void paint(QPainter& painter, bool once) const;
    std::optional<double> width_, height_;
    std::vector<std::shared_ptr<const SIImage>> images_;
    std::vector<SIRenderablePtr> renderables_;
    mutable std::optional<QRectF> viewport_;
    mutable std::optional<std::vector<ExportedID>> exportedIDs_;
};

/// The picture type a build makes.
using ScalableImageDag = ScalableImage;

} // namespace tv
