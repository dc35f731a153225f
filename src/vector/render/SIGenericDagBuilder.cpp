/*
 * Turns nested begin, leaf and end calls into a graph of immutable nodes. A begin call pushes an
 * open element on a stack, leaves join the innermost one, and an end call pops it, builds its node
 * and adds that to the element around it. Group, mask, id and path nodes first go through a table,
 * so equal ones become one object. vector must come before init, which reads the size and fills
 * the tables that later indices refer to; si comes last.
 */
#include "render/SIGenericDagBuilder.h"

#include "render/SIExportedID.h"
#include "render/SIGroup.h"
#include "render/SIMasked.h"
#include "render/SIMultiSpanChunk.h"
#include "render/SIText.h"
#include "syntax/ParseError.h"

namespace tv {

// One open element, with children in call order. The kind decides which other fields count:
// transform, alpha and blend for a group, maskBounds and usesLuma for a mask, id for an exported
// id.
struct SIGenericDagBuilder::Parent {
    enum class Kind : std::uint8_t { group, masked, exportedID } kind;
    std::vector<SIRenderablePtr> children;
    std::optional<Affine> transform;
    std::optional<int> alpha;
    SIBlendMode blend = SIBlendMode::normal;
    std::optional<QRectF> maskBounds;
    bool usesLuma = false;
    QString id;
};

// An open text or multi-span chunk; the parent links form a stack. The outermost builder collects
// chunks, while one with a parent collects spans and uses x, y and anchor.
struct SIGenericDagBuilder::TextBuilder {
    std::unique_ptr<TextBuilder> parent;
    double x = 0, y = 0;
    SITextAnchor anchor = SITextAnchor::start;
    std::vector<std::shared_ptr<const SITextSpan>> spans;
    std::vector<SITextChunkPtr> chunks;
};

SIGenericDagBuilder::SIGenericDagBuilder(WarnF warn) : warn_(std::move(warn)) {
    // Calling an empty std::function throws, so a do-nothing one lets the other methods use warn_
    // unchecked.
    if (!warn_) warn_ = [](const QString&) {};
}

// Defined here because unique_ptr needs Parent and TextBuilder complete to destroy them, and the
// header only declares them.
SIGenericDagBuilder::~SIGenericDagBuilder() = default;

std::optional<LayerOp> SIGenericDagBuilder::layerOp(SIBlendMode m) {
    switch (m) {
    case SIBlendMode::normal: return std::nullopt;
    case SIBlendMode::multiply: return LayerOp::Multiply;
    case SIBlendMode::screen: return LayerOp::Screen;
    case SIBlendMode::overlay: return LayerOp::Overlay;
    case SIBlendMode::darken: return LayerOp::Darken;
    case SIBlendMode::lighten: return LayerOp::Lighten;
    case SIBlendMode::colorDodge: return LayerOp::ColorDodge;
    case SIBlendMode::colorBurn: return LayerOp::ColorBurn;
    case SIBlendMode::hardLight: return LayerOp::HardLight;
    case SIBlendMode::softLight: return LayerOp::SoftLight;
    case SIBlendMode::difference: return LayerOp::Difference;
    case SIBlendMode::exclusion: return LayerOp::Exclusion;
    case SIBlendMode::hue: return LayerOp::Hue;
    case SIBlendMode::saturation: return LayerOp::Saturation;
    case SIBlendMode::color: return LayerOp::Color;
    case SIBlendMode::luminosity: return LayerOp::Luminosity;
    }
    return std::nullopt;
}

void SIGenericDagBuilder::vector(std::optional<double> width, std::optional<double> height) {
    width_ = width;
    height_ = height;
}

void SIGenericDagBuilder::init(const std::vector<SIImageData>& images, const std::vector<QString>& strings,
                               const std::vector<std::vector<double>>&, const std::vector<QStringList>& stringLists,
                               const std::vector<double>& floatValues) {
    images_.clear();
    for (const auto& d : images) images_.push_back(std::make_shared<const SIImage>(d, warn_));
    // After the new ones, so that the indices the nodes use stay those of the table.
    images_.insert(images_.end(), adoptedImages_.begin(), adoptedImages_.end());
    strings_ = strings;
    stringLists_ = stringLists;
    floats_ = floatValues;
    si_ = std::make_shared<ScalableImage>(width_, height_, images_);
}

void SIGenericDagBuilder::endVector() {}

// The top-level nodes are handed over on the first call only; later calls return the same picture,
// without nodes added in between.
ScalableImagePtr SIGenericDagBuilder::si() {
    if (!si_) throw ParseError(QStringLiteral("No vector element"));
    if (!fixed_) {
        si_->setRenderables(std::move(top_));
        fixed_ = true;
    }
    return si_;
}

// When an equal node is already in the set, insert leaves it there and points to it, so the older
// node is returned and the new one dropped.
SIRenderablePtr SIGenericDagBuilder::share(SIRenderablePtr node) {
    auto [it, inserted] = canon_.insert(node);
    return *it;
}

// Paints in one bucket are still compared in full, since different paints may have the same hash.
SharedPaint SIGenericDagBuilder::share(const SIPaint& paint) {
    auto& bucket = paints_[paint.hash()];
    for (const auto& p : bucket)
        if (*p == paint) return p;
    bucket.push_back(std::make_shared<const SIPaint>(paint));
    return bucket.back();
}

void SIGenericDagBuilder::seed(const SIRenderablePtr& node) {
    // Text stays out of the table because textEnd adds it without looking there.
    if (!node || node->kind() == SIRenderable::Kind::text) return;
    if (node->kind() == SIRenderable::Kind::image) return; // images come from the table
    node->forEachChild([this](const SIRenderablePtr& c) { seed(c); });
    canon_.insert(node);
}

const std::vector<SIRenderablePtr>& SIGenericDagBuilder::currentChildren() const {
    return parents_.empty() ? top_ : parents_.back()->children;
}

void SIGenericDagBuilder::add(SIRenderablePtr node) {
    if (parents_.empty())
        top_.push_back(std::move(node));
    else
        parents_.back()->children.push_back(std::move(node));
}

void SIGenericDagBuilder::group(const std::optional<Affine>& transform, std::optional<int> groupAlpha,
                                SIBlendMode blendMode) {
    auto p = std::make_unique<Parent>();
    p->kind = Parent::Kind::group;
    p->transform = transform;
    p->alpha = groupAlpha;
    p->blend = blendMode;
    parents_.push_back(std::move(p));
}

// The parent is popped before add runs, so the group lands in the element around it or at the top
// level. The popped kind is not looked at, so begin and end calls must pair up. A group without
// children is still added.
void SIGenericDagBuilder::endGroup() {
    if (parents_.empty()) return;
    auto p = std::move(parents_.back());
    parents_.pop_back();
    add(share(std::make_shared<const SIGroup>(std::move(p->children), p->alpha, p->transform, layerOp(p->blend))));
}

void SIGenericDagBuilder::masked(const std::optional<QRectF>& maskBounds, bool usesLuma) {
    auto p = std::make_unique<Parent>();
    p->kind = Parent::Kind::masked;
    p->maskBounds = maskBounds;
    p->usesLuma = usesLuma;
    parents_.push_back(std::move(p));
}

// Children are taken by position: index 0 is the mask, index 1 what it applies to. With fewer than
// two, no node is added.
void SIGenericDagBuilder::endMasked() {
    if (parents_.empty()) return;
    auto p = std::move(parents_.back());
    parents_.pop_back();
    if (p->children.size() < 2) return; // the document side always gives mask and child
    add(share(std::make_shared<const SIMasked>(p->children[0], p->children[1], p->maskBounds, p->usesLuma)));
}

void SIGenericDagBuilder::exportedID(int idIndex) {
    auto p = std::make_unique<Parent>();
    p->kind = Parent::Kind::exportedID;
    // An index outside the table gives an empty id; the element is opened all the same, so that
    // endExportedID finds its match.
    p->id = idIndex >= 0 && std::size_t(idIndex) < strings_.size() ? strings_[std::size_t(idIndex)] : QString();
    parents_.push_back(std::move(p));
}

void SIGenericDagBuilder::endExportedID() {
    if (parents_.empty()) return;
    auto p = std::move(parents_.back());
    parents_.pop_back();
    if (p->children.empty()) return;
    add(share(std::make_shared<const SIExportedID>(p->children.front(), p->id)));
}

// Sharing comes first so that dashes are prepared on the node the graph keeps, not on a duplicate.
// All paths draw on one budget, and dashWarned_ limits the message to once per builder.
SIRenderablePtr SIGenericDagBuilder::sharePath(std::shared_ptr<const SIPath> node) {
    SIRenderablePtr shared = share(std::move(node));
    const auto& path = static_cast<const SIPath&>(*shared);
    if (path.prepareDashes(&dashBudget_) && !dashWarned_) {
        dashWarned_ = true;
        warn_(QStringLiteral("    Dash patterns too fine: past %1 dashes in the picture, strokes go on undashed")
                  .arg(kDashBudget));
    }
    return shared;
}

// Geometry is cached by the data string: one string used with two different paints is parsed once
// and gives two nodes holding the same QPainterPath. Warnings about the data therefore appear only
// when it is parsed.
void SIGenericDagBuilder::path(const QString& pathData, const SIPaint& paint) {
    const PathKey key{PathKey::Kind::pathData, pathData, {}};
    auto it = paths_.find(key);
    SharedPath shared;
    if (it != paths_.end()) {
        shared = it->second;
    } else {
        UIPathBuilder b;
        SIStringPathMaker::makePath(pathData, b, warn_);
        if (b.truncated())
            warn_(QStringLiteral("    Path data too long; drawn up to %1 segments").arg(UIPathBuilder::kMaxElements));
        shared = std::make_shared<const QPainterPath>(b.path());
        paths_.emplace(key, shared);
    }
    add(sharePath(std::make_shared<const SIPath>(shared, share(paint))));
}

// A null result means the path is known under this key and its node is already added, so the
// caller has nothing to build. Otherwise pending_ owns the returned builder until a later call
// replaces it; the callback stores the path and adds the node to whichever parent is innermost at
// that moment.
PathBuilder* SIGenericDagBuilder::startPath(const SIPaint& paint, const PathKey& key) {
    auto it = paths_.find(key);
    if (it != paths_.end()) {
        add(sharePath(std::make_shared<const SIPath>(it->second, share(paint))));
        return nullptr;
    }
    SharedPaint sp = share(paint);
    pending_ = std::make_unique<UIPathBuilder>([this, key, sp](QPainterPath&& built) {
        auto shared = std::make_shared<const QPainterPath>(std::move(built));
        paths_.emplace(key, shared);
        add(sharePath(std::make_shared<const SIPath>(shared, sp)));
    });
    return pending_.get();
}

// Adopted images follow those given to init: with three from init and two adopted, index 3 is the
// first adopted one. An index out of range adds nothing.
void SIGenericDagBuilder::image(int imageIndex) {
    if (imageIndex >= 0 && std::size_t(imageIndex) < images_.size()) add(images_[std::size_t(imageIndex)]);
}

void SIGenericDagBuilder::text() {
    auto t = std::make_unique<TextBuilder>();
    t->parent = std::move(text_);
    text_ = std::move(t);
}

void SIGenericDagBuilder::textSpan(int xIndex, int yIndex, int textIndex, const SITextAttributes& attributes,
                                   const SIPaint& paint) {
    if (!text_) return;
    // A bad index yields a default, 0 for a number and an empty string for text: with floats {10,
    // 20}, index 1 gives 20 and index 2 gives 0.
    auto at = [](const auto& v, int i) {
        return i >= 0 && std::size_t(i) < v.size() ? v[std::size_t(i)] : decltype(v[0]){};
    };
    auto span = std::make_shared<const SITextSpan>(at(floats_, xIndex), at(floats_, yIndex), at(strings_, textIndex),
                                                   attributes, paint);
    // A parent means a multi-span chunk is open and takes the span; directly inside a text, the
    // span is a chunk of its own.
    if (text_->parent)
        text_->spans.push_back(std::move(span));
    else
        text_->chunks.push_back(std::move(span));
}

void SIGenericDagBuilder::textMultiSpanChunk(int xIndex, int yIndex, SITextAnchor anchor) {
    auto t = std::make_unique<TextBuilder>();
    auto at = [this](int i) { return i >= 0 && std::size_t(i) < floats_.size() ? floats_[std::size_t(i)] : 0.0; };
    t->x = at(xIndex);
    t->y = at(yIndex);
    t->anchor = anchor;
    t->parent = std::move(text_);
    text_ = std::move(t);
}

// Closes either level. Once text_ is restored from the parent link, a remaining builder means a
// chunk has ended, and none means the whole text has.
void SIGenericDagBuilder::textEnd() {
    if (!text_) return;
    auto t = std::move(text_);
    text_ = std::move(t->parent);
    if (text_) {
        // A multi-run chunk ends: it becomes one chunk of the text around it.
        text_->chunks.push_back(std::make_shared<const SIMultiSpanChunk>(t->x, t->y, t->anchor, std::move(t->spans)));
    } else {
        add(std::make_shared<const SIText>(std::move(t->chunks)));
    }
}

} // namespace tv
