#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "canvas/LayerOp.h"
#include "render/SIBuilder.h"
#include "render/SIPath.h"
#include "render/SITextSpan.h"
#include "render/ScalableImage.h"
#include "render/UIPathBuilder.h"

namespace tv {

/// Path table: built platform paths by key, kept across builds of one document.
using PathTable = std::unordered_map<PathKey, SharedPath, PathKeyHash>;

/// Builds the render graph, sharing equal paints, paths and nodes.
class SIGenericDagBuilder final : public SIBuilder {
public:
    explicit SIGenericDagBuilder(WarnF warn);
    ~SIGenericDagBuilder() override;

    const WarnF& warn() const override { return warn_; }

    void vector(std::optional<double> width, std::optional<double> height) override;
    void init(const std::vector<SIImageData>& images, const std::vector<QString>& strings,
              const std::vector<std::vector<double>>& floatLists, const std::vector<QStringList>& stringLists,
              const std::vector<double>& floatValues) override;
    void endVector() override;

    void group(const std::optional<Affine>& transform, std::optional<int> groupAlpha, SIBlendMode blendMode) override;
    void endGroup() override;
    void masked(const std::optional<QRectF>& maskBounds, bool usesLuma) override;
    void maskedChild() override {}
    void endMasked() override;
    void exportedID(int idIndex) override;
    void endExportedID() override;

    void path(const QString& pathData, const SIPaint& paint) override;
    PathBuilder* startPath(const SIPaint& paint, const PathKey& key) override;
    void image(int imageIndex) override;

    void text() override;
    void textSpan(int xIndex, int yIndex, int textIndex, const SITextAttributes& attributes,
                  const SIPaint& paint) override;
    void textMultiSpanChunk(int xIndex, int yIndex, SITextAnchor anchor) override;
    void textEnd() override;

    /// The finished picture; throws ParseError "No vector element" without init.
    ScalableImagePtr si();

    PathTable& pathTable() { return paths_; }
    /// Adds a node made by an earlier build as it is (an unedited part of a rebuilt document).
    void adopt(const SIRenderablePtr& node) { add(node); }
    /// Lists an image of an earlier build that adopted nodes draw, so that preparing the
    /// picture prepares it too. Call before init.
    void adoptImage(std::shared_ptr<const SIImage> image) { adoptedImages_.push_back(std::move(image)); }
    /// The nodes added so far to the innermost open parent (the top level when none is open).
    const std::vector<SIRenderablePtr>& currentChildren() const;
    /// Offers a node (and, recursively, its children) for sharing.
    void seed(const SIRenderablePtr& node);

    /// The platform blend mode of a document blend mode; none for normal.
    static std::optional<LayerOp> layerOp(SIBlendMode m);

private:
    struct Parent;
    struct TextBuilder;

    SIRenderablePtr share(SIRenderablePtr node);
    // Shares a path node and cuts its dashes from the picture's budget.
    SIRenderablePtr sharePath(std::shared_ptr<const SIPath> node);
    SharedPaint share(const SIPaint& paint);
    void add(SIRenderablePtr node);

    WarnF warn_;
    std::optional<double> width_, height_;
    std::vector<std::shared_ptr<const SIImage>> images_;
    std::vector<std::shared_ptr<const SIImage>> adoptedImages_;
    std::vector<QString> strings_;
    std::vector<QStringList> stringLists_;
    std::vector<double> floats_;
    std::shared_ptr<ScalableImage> si_;
    std::vector<SIRenderablePtr> top_;
    std::vector<std::unique_ptr<Parent>> parents_;
    std::unordered_set<SIRenderablePtr, SIRenderableHash, SIRenderableEq> canon_;
    std::unordered_map<std::size_t, std::vector<SharedPaint>> paints_;
    PathTable paths_;
    std::unique_ptr<UIPathBuilder> pending_;
    std::unique_ptr<TextBuilder> text_;
    bool fixed_ = false;
    // Dash pattern entries the whole picture may walk: a pattern of tiny entries over
    // many sub-paths or paths must not grow without bound.
    std::size_t dashBudget_ = kDashBudget;
    bool dashWarned_ = false;

public:
    static constexpr std::size_t kDashBudget = 200000;
};

} // namespace tv
