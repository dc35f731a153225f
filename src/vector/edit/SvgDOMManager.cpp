#include "edit/SvgDOMManager.h"

#include "emit/SvgDomBuild.h"
#include "emit/SvgPathKeys.h"
#include "parse/SvgParser.h"

namespace tv {

SvgDOMManager::SvgDOMManager(std::shared_ptr<SvgDOM> dom)
    : dom_(std::move(dom)), parts_(std::make_unique<SvgIncrementalBuild>()) {}
SvgDOMManager::SvgDOMManager(SvgDOMManager&&) noexcept = default;
SvgDOMManager& SvgDOMManager::operator=(SvgDOMManager&&) noexcept = default;
SvgDOMManager::~SvgDOMManager() = default;

SvgDOMManager SvgDOMManager::fromString(const QString& text, const QStringList& exportedIds) {
    QList<ExportedIdPattern> patterns;
    patterns.reserve(exportedIds.size());
    for (const QString& id : exportedIds) patterns.append(ExportedIdPattern(id));
    StringSvgParser parser(text, nullWarn, patterns);
    parser.parse();
    auto dom = parser.svg;
    if (!dom->idLookup) dom->idLookup = parser.idLookup;
    return SvgDOMManager(std::move(dom));
}

ScalableImagePtr SvgDOMManager::build() {
    // While a template drags one object, every other element is as it was: their render
    // nodes are kept and only the edited element is built again.
    if (!lastPaths_) lastPaths_.emplace();
    if (auto picture = parts_->build(*dom_, *lastPaths_)) {
        lastBuilt_ = *picture;
        lastEmitted_ = parts_->emitted();
        return lastBuilt_;
    }
    parts_->clear();
    return buildAfresh();
}

ScalableImagePtr SvgDOMManager::buildAfresh() {
    SvgDOM copy = dom_->clone_();
    SIGenericDagBuilder builder(nullWarn);
    if (lastBuilt_) {
        // Only the shapes still in the document are carried over, so the table never
        // grows past the document's current shapes however long a drag goes on.
        if (lastPaths_) {
            PathTable& table = builder.pathTable();
            SvgPathKeys::visitDocument(*dom_, [&](const PathKey& key) {
                auto it = lastPaths_->find(key);
                if (it != lastPaths_->end()) table.insert(*it);
            });
        }
        for (const auto& node : lastBuilt_->renderables()) builder.seed(node);
    }
    SvgDomBuild::build(copy, builder);
    ScalableImagePtr picture = builder.si();
    lastBuilt_ = picture;
    lastPaths_ = std::move(builder.pathTable());
    lastEmitted_ = dom_->root ? dom_->root->children.size() : 0;
    return picture;
}

} // namespace tv
