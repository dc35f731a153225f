#include "edit/SvgIncrementalBuild.h"

#include <unordered_set>

#include "resolve/SvgBounds.h"
#include "emit/SvgDagEmitter.h"
#include "emit/SvgDomBuild.h"
#include "emit/SvgPathKeys.h"
#include "resolve/SvgResolver.h"
#include "render/CollectCanonBuilder.h"
#include "parse/SvgParser.h"

namespace tv {

namespace {

// The root's own attributes, without its children.
std::shared_ptr<SvgRoot> bareRoot(const SvgRoot& root) {
    auto r = std::make_shared<SvgRoot>(root);
    r->children.clear();
    return r;
}

} // namespace

void SvgIncrementalBuild::clear() {
    parts_.clear();
    root_.reset();
    styledRoot_.reset();
    definitions_.clear();
    duplicated_ = 0;
}

void SvgIncrementalBuild::count(const QSet<QString>& ids, int delta) {
    for (const QString& id : ids) {
        int& c = definitions_[id];
        if (c > 1) --duplicated_;
        c += delta;
        if (c > 1) ++duplicated_;
        if (c == 0) definitions_.remove(id);
    }
}

void SvgIncrementalBuild::updateDefinitions(const std::vector<SvgNodePtr>& children, const std::vector<bool>& changed,
                                            const std::vector<SvgSubtreeCompare::Scan>& fresh, bool removed) {
    // Parts that go (removed or changed) give back their ids; the changed ones count anew.
    if (removed) {
        std::unordered_set<const SvgNode*> present;
        present.reserve(children.size());
        for (const auto& c : children) present.insert(c.get());
        for (auto it = parts_.begin(); it != parts_.end();) {
            if (present.count(it->first)) {
                ++it;
                continue;
            }
            count(it->second.scan.defined, -1);
            it = parts_.erase(it);
        }
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!changed[i]) continue;
        if (auto it = parts_.find(children[i].get()); it != parts_.end()) count(it->second.scan.defined, -1);
        count(fresh[i].defined, +1);
    }
}

bool SvgIncrementalBuild::sameContext(const SvgDOM& dom, const SvgRoot& root) const {
    if (!root_ || width_ != dom.width || height_ != dom.height) return false;
    if (dom.stylesheet ? *dom.stylesheet != sheet_ : !sheet_.isEmpty()) return false;
    return SvgSubtreeCompare::sameRoot(root, *root_);
}

bool SvgIncrementalBuild::takeContext(const SvgDOM& dom, const SvgRoot& root) {
    // The root's paint must cascade without the id map, and the root must be drawn as a
    // plain group; anything else is left to the full build.
    SvgSubtreeCompare::Scan rootScan;
    SvgSubtreeCompare::scanOwn(root, rootScan);
    if (!rootScan.referenced.isEmpty() || !root.display) return false;
    if (root.transform && root.transform->determinant() == 0) return false;

    root_ = bareRoot(root);
    sheet_ = dom.stylesheet ? *dom.stylesheet : SvgStylesheet();
    width_ = dom.width;
    height_ = dom.height;
    // The root's paint and text style, as the full build cascades them; they hold as long
    // as the root's own attributes, the style sheet and the size do.
    styledRoot_ = bareRoot(root);
    if (!sheet_.isEmpty()) styledRoot_->applyStylesheet(sheet_, nullWarn);
    const QRectF userSpace = SvgBounds::userSpace(dom);
    const SvgPaint rootDefaults = SvgPaint::rootDefaults([userSpace]() { return userSpace; });
    const SvgTextStyle styleDefaults = SvgTextStyle::rootDefaults();
    rootStyle_ =
        styledRoot_->textStyleOrNull() ? styledRoot_->textStyleOrNull()->cascade(styleDefaults) : styleDefaults;
    rootPaint_ = styledRoot_->paintOrNull() ? styledRoot_->paintOrNull()->cascade(rootDefaults, nullptr, nullWarn)
                                            : rootDefaults;
    return true;
}

std::optional<ScalableImagePtr> SvgIncrementalBuild::build(const SvgDOM& dom, PathTable& paths) {
    if (!dom.root || !dom.width || !dom.height) return std::nullopt;
    const SvgRoot& root = *dom.root;
    if (!sameContext(dom, root)) {
        clear();
        if (!takeContext(dom, root)) return std::nullopt;
    }
    const SvgStylesheet& sheet = sheet_;

    // Which elements changed, and what every element defines and refers to.
    const auto& children = root.children;
    const std::size_t n = children.size();
    std::vector<bool> changed(n);
    std::vector<const SvgSubtreeCompare::Scan*> scans(n);
    std::vector<SvgSubtreeCompare::Scan> fresh(n);
    std::unordered_set<const SvgNode*> seen;
    seen.reserve(n);
    bool selfContained = true;
    std::size_t known = 0; // elements that have a part from an earlier build
    for (std::size_t i = 0; i < n; ++i) {
        const SvgNode* c = children[i].get();
        // One node listed twice would need its part twice; rare enough to build in full.
        if (!c || !seen.insert(c).second) return std::nullopt;
        auto it = parts_.find(c);
        if (it != parts_.end()) ++known;
        // Images belong to their picture (decoded per picture): such parts are always rebuilt.
        changed[i] = it == parts_.end() || it->second.scan.hasImage || !it->second.snapshot.unchanged(*c);
        if (changed[i]) {
            SvgSubtreeCompare::scan(*c, fresh[i]);
            scans[i] = &fresh[i];
        } else {
            scans[i] = &it->second.scan;
        }
        if (scans[i]->tooDeep) return std::nullopt;
        if (!scans[i]->selfContained) selfContained = false;
    }
    if (!selfContained) return std::nullopt;
    // A full build resolves every reference through the whole document, later ids winning,
    // so an id defined by two elements may make one draw with the other's node. The counts
    // of definitions follow the edits; only when an id is defined twice are the references
    // checked one by one.
    updateDefinitions(children, changed, fresh, known < parts_.size());
    if (duplicated_ > 0) {
        QHash<QString, std::size_t> lastDefinition;
        for (std::size_t i = 0; i < n; ++i)
            for (const QString& id : scans[i]->defined) lastDefinition.insert(id, i);
        for (std::size_t i = 0; i < n; ++i)
            for (const QString& id : scans[i]->referenced)
                if (lastDefinition.value(id, n) != i) {
                    parts_.clear(); // the counts were moved on: start again from nothing
                    definitions_.clear();
                    duplicated_ = 0;
                    return std::nullopt;
                }
    }

    // The edited elements are cloned, styled and resolved as a full build does.
    auto holder = std::make_shared<SvgRoot>();
    std::vector<SvgNodePtr> clones(n);
    for (std::size_t i = 0; i < n; ++i)
        if (changed[i]) {
            clones[i] = children[i]->clone();
            if (!sheet.isEmpty()) clones[i]->applyStylesheet(sheet, nullWarn);
            holder->children.push_back(clones[i]);
        }
    const SvgIdLookup ids = SvgDOM::computeIdLookup(*holder);
    SvgResolver resolver(ids, nullWarn);
    std::vector<SvgNodePtr> resolved(n);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (changed[i]) resolved[i] = resolver.resolve(clones[i]);
        const bool drawn = changed[i] ? bool(resolved[i]) : !parts_.at(children[i].get()).none;
        if (drawn) ++kept;
    }
    if (kept == 0) return std::nullopt;

    const SvgRoot& styledRoot = *styledRoot_;
    const SvgPaint& paint = rootPaint_;
    const SvgTextStyle& style = rootStyle_;
    const SIBlendMode blend = styledRoot.blendMode.value_or(SIBlendMode::normal);
    const bool exported = styledRoot.idIsExported && styledRoot.id;
    const bool asGroup =
        styledRoot.transform || styledRoot.groupAlpha || blend != SIBlendMode::normal || exported || kept != 1;

    SIGenericDagBuilder builder(nullWarn);
    for (std::size_t i = 0; i < n; ++i) {
        if (!changed[i]) continue;
        SvgPathKeys::visit(*children[i], [&](const PathKey& key) {
            auto it = paths.find(key);
            if (it != paths.end()) builder.pathTable().insert(*it);
        });
        if (auto it = parts_.find(children[i].get()); it != parts_.end())
            for (const auto& node : it->second.output) builder.seed(node);
    }
    builder.vector(dom.width, dom.height);
    CanonicalizedData data;
    {
        detail::CollectCanonBuilder collect(data);
        SvgDagEmitter e(collect, data, ids);
        for (std::size_t i = 0; i < n; ++i)
            if (resolved[i]) e.emitNode(*resolved[i], paint, style);
        collect.traversalDone();
    }
    const int rootId = exported ? data.strings[*styledRoot.id] : -1;
    builder.init(data.images.toList(), data.strings.toList(), {}, data.stringLists.toList(), data.floatValues.toList());
    if (exported) builder.exportedID(rootId);
    if (asGroup)
        builder.group(styledRoot.transform ? std::optional<Affine>(styledRoot.transform->toAffine()) : std::nullopt,
                      styledRoot.groupAlpha, blend);
    {
        SvgDagEmitter e(builder, data, ids);
        for (std::size_t i = 0; i < n; ++i) {
            const SvgNode* key = children[i].get();
            if (!changed[i]) {
                for (const auto& node : parts_.at(key).output) builder.adopt(node);
                continue;
            }
            Part p;
            p.snapshot = SvgEditSnapshot(children[i]);
            p.scan = std::move(fresh[i]);
            p.none = !resolved[i];
            if (resolved[i]) {
                const std::size_t before = builder.currentChildren().size();
                e.emitNode(*resolved[i], paint, style);
                const auto& now = builder.currentChildren();
                p.output.assign(now.begin() + std::ptrdiff_t(before), now.end());
            }
            parts_.insert_or_assign(key, std::move(p));
        }
    }
    if (asGroup) builder.endGroup();
    if (exported) builder.endExportedID();
    builder.endVector();
    ScalableImagePtr picture = builder.si();
    for (auto& entry : builder.pathTable()) paths.insert_or_assign(entry.first, entry.second);
    return picture;
}

} // namespace tv
