#include "edit/SvgIncrementalBuild.h"

#include <functional>
#include <unordered_set>

#include "resolve/SvgBounds.h"
#include "emit/SvgDagEmitter.h"
#include "emit/SvgDomBuild.h"
#include "emit/SvgPathKeys.h"
#include "resolve/SvgResolver.h"
#include "parse/SvgParser.h"

namespace tv {

namespace {

// The root's own attributes, without its children.
std::shared_ptr<SvgRoot> bareRoot(const SvgRoot& root) {
    auto r = std::make_shared<SvgRoot>(root);
    r->children.clear();
    return r;
}

std::vector<std::shared_ptr<const SIImage>> imagesIn(const std::vector<SIRenderablePtr>& output) {
    std::vector<std::shared_ptr<const SIImage>> out;
    std::function<void(const SIRenderablePtr&)> walk = [&](const SIRenderablePtr& n) {
        if (!n) return;
        if (n->kind() == SIRenderable::Kind::image)
            out.push_back(std::static_pointer_cast<const SIImage>(n));
        else
            n->forEachChild(walk);
    };
    for (const auto& n : output) walk(n);
    return out;
}

// The id map of a list of top-level elements, as a document holding just them has it.
SvgIdLookup idsOf(const std::vector<SvgNodePtr>& elements) {
    SvgRoot holder;
    holder.children = elements;
    return SvgDOM::computeIdLookup(holder);
}

std::vector<PathKey> pathKeysOf(const SvgNode& element) {
    std::vector<PathKey> keys;
    SvgPathKeys::visit(element, [&](const PathKey& k) { keys.push_back(k); });
    return keys;
}

} // namespace

// What one build works out about each top-level element, by index.
struct SvgIncrementalBuild::Frame {
    const std::vector<SvgNodePtr>& children;
    std::size_t n;
    std::vector<char> changed, rebuild, involved;
    std::vector<const SvgSubtreeCompare::Scan*> scans;
    std::vector<SvgSubtreeCompare::Scan> fresh;
    std::vector<SvgNodePtr> clones, resolved;
    std::vector<std::vector<int>> definers; // elements holding what it refers to
    std::vector<std::vector<int>> follows;  // those whose rebuild makes its own
    QSet<QString> wanted;                   // ids whose last definition must be looked for
    QHash<QString, int> winner;             // the element holding that definition
    std::unordered_map<int, SvgIdLookup> elementIds;
    std::size_t known = 0; // elements with a part from an earlier build

    explicit Frame(const std::vector<SvgNodePtr>& c)
        : children(c), n(c.size()), changed(n), rebuild(n), involved(n), scans(n), fresh(n), clones(n), resolved(n),
          definers(n), follows(n) {}

    // Where an id stands: the element of its last definition, -1 for none.
    int definerOf(const QString& id, std::size_t self) const {
        return wanted.contains(id) ? winner.value(id, -1) : int(self);
    }
    // The document's node for id in element w (its last definition there).
    SvgNodePtr definitionIn(int w, const QString& id) {
        auto it = elementIds.find(w);
        if (it == elementIds.end()) it = elementIds.emplace(w, idsOf({children[std::size_t(w)]})).first;
        return it->second.value(id);
    }
};

void SvgIncrementalBuild::clear() {
    parts_.clear();
    root_.reset();
    styledRoot_.reset();
    owners_.clear();
    pathUses_.clear();
    prunePaths_ = true;
}

bool SvgIncrementalBuild::sameContext(const SvgDOM& dom, const SvgRoot& root) const {
    if (!root_ || width_ != dom.width || height_ != dom.height) return false;
    if (dom.stylesheet ? *dom.stylesheet != sheet_ : !sheet_.isEmpty()) return false;
    return SvgSubtreeCompare::sameRoot(root, *root_);
}

bool SvgIncrementalBuild::takeContext(const SvgDOM& dom, const SvgRoot& root) {
    sheet_ = dom.stylesheet ? *dom.stylesheet : SvgStylesheet();
    auto styled = bareRoot(root);
    if (!sheet_.isEmpty()) styled->applyStylesheet(sheet_, nullWarn);
    // The root is drawn here as a plain group around its children: a root that is masked
    // or paints with a reference (its own or a rule's) is left to the full build.
    SvgSubtreeCompare::Scan rootScan;
    SvgSubtreeCompare::scanOwn(*styled, rootScan);
    if (!rootScan.referenced.isEmpty() || !styled->display) return false;
    if (styled->transform && styled->transform->determinant() == 0) return false;

    root_ = bareRoot(root);
    styledRoot_ = styled;
    width_ = dom.width;
    height_ = dom.height;
    // Gradient percentages refer to the user space of the styled root, as in a full build.
    rootDefaults_ = SvgDomBuild::rootDefaults(SvgBounds::userSpace(styled.get(), width_, height_));
    styleDefaults_ = SvgTextStyle::rootDefaults();
    return true;
}

bool SvgIncrementalBuild::examine(Frame& f) {
    std::unordered_set<const SvgNode*> seen;
    seen.reserve(f.n);
    for (std::size_t i = 0; i < f.n; ++i) {
        const SvgNodePtr& c = f.children[i];
        // One node listed twice would need its part twice; rare enough to build in full.
        if (!c || !seen.insert(c.get()).second) return false;
        auto it = parts_.find(c.get());
        if (it != parts_.end()) ++f.known;
        f.changed[i] = it == parts_.end() || !it->second.snapshot.unchanged(*c);
        if (f.changed[i]) {
            // The scan is of the styled clone: a rule may add references.
            f.clones[i] = c->clone();
            if (!sheet_.isEmpty()) f.clones[i]->applyStylesheet(sheet_, nullWarn);
            SvgSubtreeCompare::scan(*f.clones[i], f.fresh[i]);
            f.scans[i] = &f.fresh[i];
        } else {
            f.scans[i] = &it->second.scan;
        }
        if (f.scans[i]->tooDeep) return false;
    }
    return true;
}

void SvgIncrementalBuild::forgetRemoved(Frame& f, PathTable& paths) {
    if (f.known < parts_.size()) {
        std::unordered_set<const SvgNode*> present;
        present.reserve(f.n);
        for (const auto& c : f.children) present.insert(c.get());
        for (auto it = parts_.begin(); it != parts_.end();) {
            if (present.count(it->first)) {
                ++it;
                continue;
            }
            owners_.remove(it->second.scan.defined);
            pathUses_.remove(it->second.paths, paths);
            it = parts_.erase(it);
        }
    }
    for (std::size_t i = 0; i < f.n; ++i) {
        if (!f.changed[i]) continue;
        if (auto it = parts_.find(f.children[i].get()); it != parts_.end()) owners_.remove(it->second.scan.defined);
        owners_.add(f.fresh[i].defined);
    }
}

void SvgIncrementalBuild::planRebuild(Frame& f) {
    // Ids defined twice, and ids an element takes from elsewhere, are looked up as a full
    // build does: the last definition in the document wins.
    f.wanted = owners_.duplicated();
    for (std::size_t i = 0; i < f.n; ++i) f.wanted.unite(f.scans[i]->external);
    if (!f.wanted.isEmpty()) {
        std::vector<const QSet<QString>*> defined(f.n);
        for (std::size_t i = 0; i < f.n; ++i) defined[i] = &f.scans[i]->defined;
        f.winner = SvgIdOwners::lastDefiners(f.wanted, defined);
    }
    for (std::size_t i = 0; i < f.n; ++i) {
        f.rebuild[i] = f.changed[i];
        const Part* p = f.changed[i] ? nullptr : &parts_.at(f.children[i].get());
        if (f.wanted.isEmpty() && (!p || p->foreign.empty())) continue;
        std::size_t k = 0;
        bool stale = false;
        for (const QString& id : f.scans[i]->referenced) {
            const int w = f.definerOf(id, i);
            if (w == int(i)) continue;
            if (w >= 0) f.definers[i].push_back(w);
            if (!p || stale) continue; // the definers are still needed for resolution
            const SvgNode* element = w >= 0 ? f.children[std::size_t(w)].get() : nullptr;
            if (k >= p->foreign.size() || p->foreign[k].id != id || p->foreign[k].element != element) {
                stale = true;
                continue;
            }
            const Dependency& d = p->foreign[k++];
            if (w < 0) continue;
            if (d.definition.empty()) {
                f.follows[i].push_back(w);
            } else if (f.changed[std::size_t(w)]) {
                const SvgNodePtr def = f.definitionIn(w, id);
                if (!def || !d.definition.unchanged(*def)) stale = true;
            }
        }
        if (p && !stale && k != p->foreign.size()) stale = true;
        if (stale) f.rebuild[i] = true;
    }
    // An element drawing with another's definitions is rebuilt with it.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < f.n; ++i) {
            if (f.rebuild[i]) continue;
            for (int w : f.follows[i])
                if (f.rebuild[std::size_t(w)]) {
                    f.rebuild[i] = again = true;
                    break;
                }
        }
    }
    // What the rebuilt elements refer to is resolved with them, however far it leads.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < f.n; ++i)
        if (f.rebuild[i]) {
            f.involved[i] = true;
            open.push_back(i);
        }
    while (!open.empty()) {
        const std::size_t i = open.back();
        open.pop_back();
        for (int w : f.definers[i])
            if (!f.involved[std::size_t(w)]) {
                f.involved[std::size_t(w)] = true;
                open.push_back(std::size_t(w));
            }
    }
}

std::vector<SvgIncrementalBuild::Dependency> SvgIncrementalBuild::dependenciesOf(Frame& f, std::size_t i,
                                                                                 const SvgIdLookup& ids) {
    std::vector<Dependency> out;
    for (const QString& id : f.scans[i]->referenced) {
        const int w = f.definerOf(id, i);
        if (w == int(i)) continue;
        Dependency d;
        d.id = id;
        if (w >= 0) {
            d.element = f.children[std::size_t(w)].get();
            // ids holds the styled, not yet resolved clones: a definition whose rules add no
            // reference either is followed node by node.
            if (const SvgNodePtr styled = ids.value(id)) {
                SvgSubtreeCompare::Scan s;
                SvgSubtreeCompare::scan(*styled, s);
                if (s.referenced.isEmpty() && !s.tooDeep)
                    if (const SvgNodePtr def = f.definitionIn(w, id)) d.definition = SvgEditSnapshot(def);
            }
        }
        out.push_back(std::move(d));
    }
    return out;
}

std::optional<ScalableImagePtr> SvgIncrementalBuild::build(const SvgDOM& dom, PathTable& paths) {
    if (!dom.root || !dom.width || !dom.height) return std::nullopt;
    const SvgRoot& root = *dom.root;
    if (!sameContext(dom, root)) {
        clear();
        if (!takeContext(dom, root)) return std::nullopt;
    }
    Frame f(root.children);
    if (!examine(f)) return std::nullopt;
    forgetRemoved(f, paths);
    planRebuild(f);

    // The elements involved are cloned, styled and resolved together, in document order,
    // against the ids they define: every reference of an emitted element finds the node
    // that a full build would give it.
    std::vector<SvgNodePtr> holder;
    for (std::size_t i = 0; i < f.n; ++i) {
        if (!f.involved[i]) continue;
        if (!f.clones[i]) {
            f.clones[i] = f.children[i]->clone();
            if (!sheet_.isEmpty()) f.clones[i]->applyStylesheet(sheet_, nullWarn);
        }
        holder.push_back(f.clones[i]);
    }
    const SvgIdLookup ids = idsOf(holder);
    std::vector<std::vector<Dependency>> foreign(f.n);
    for (std::size_t i = 0; i < f.n; ++i)
        if (f.rebuild[i]) foreign[i] = dependenciesOf(f, i, ids);
    SvgResolver resolver(ids, nullWarn);
    for (std::size_t i = 0; i < f.n; ++i)
        if (f.involved[i]) f.resolved[i] = resolver.resolve(f.clones[i]);

    ScalableImagePtr picture = emitParts(f, dom, ids, paths);
    for (std::size_t i = 0; i < f.n; ++i)
        if (f.rebuild[i]) parts_.at(f.children[i].get()).foreign = std::move(foreign[i]);
    return picture;
}

ScalableImagePtr SvgIncrementalBuild::emitParts(Frame& f, const SvgDOM& dom, const SvgIdLookup& ids, PathTable& paths) {
    SIGenericDagBuilder builder(nullWarn);
    std::vector<std::vector<PathKey>> keys(f.n);
    std::size_t drawn = 0;
    emitted_ = 0;
    for (std::size_t i = 0; i < f.n; ++i) {
        const SvgNode* key = f.children[i].get();
        auto it = parts_.find(key);
        if (f.rebuild[i]) {
            ++emitted_;
            if (f.resolved[i]) ++drawn;
            keys[i] = pathKeysOf(*f.children[i]);
            if (it != parts_.end())
                for (const auto& node : it->second.output) builder.seed(node);
        } else {
            if (!it->second.none) ++drawn;
            for (const auto& image : it->second.images) builder.adoptImage(image);
        }
        // Shapes reached through references are parsed once too.
        if (f.involved[i])
            for (const PathKey& k : f.rebuild[i] ? keys[i] : it->second.paths)
                if (auto found = paths.find(k); found != paths.end()) builder.pathTable().insert(*found);
    }

    std::vector<std::vector<SIRenderablePtr>> outputs(f.n);
    SvgDomBuild::emitPasses(builder, dom.width, dom.height, ids, [&](SvgDagEmitter& e, bool building) {
        // A root left with nothing to draw is dropped by resolution.
        if (drawn == 0) return;
        e.emitRoot(*styledRoot_, rootDefaults_, styleDefaults_, drawn,
                   [&](const SvgPaint& paint, const SvgTextStyle& style) {
                       for (std::size_t i = 0; i < f.n; ++i) {
                           if (!f.rebuild[i]) {
                               if (building)
                                   for (const auto& node : parts_.at(f.children[i].get()).output) builder.adopt(node);
                               continue;
                           }
                           if (!f.resolved[i]) continue;
                           const std::size_t before = building ? builder.currentChildren().size() : 0;
                           e.emitNode(*f.resolved[i], paint, style);
                           if (!building) continue;
                           const auto& now = builder.currentChildren();
                           outputs[i].assign(now.begin() + std::ptrdiff_t(before), now.end());
                       }
                   });
    });
    ScalableImagePtr picture = builder.si();

    for (std::size_t i = 0; i < f.n; ++i) {
        if (!f.rebuild[i]) continue;
        const SvgNode* key = f.children[i].get();
        Part p;
        p.snapshot = f.changed[i] ? SvgEditSnapshot(f.children[i]) : std::move(parts_.at(key).snapshot);
        p.scan = f.changed[i] ? std::move(f.fresh[i]) : std::move(parts_.at(key).scan);
        p.none = !f.resolved[i];
        p.images = imagesIn(outputs[i]);
        p.output = std::move(outputs[i]);
        p.paths = std::move(keys[i]);
        // The new keys are counted before the old ones go, so a shape kept is never dropped.
        pathUses_.add(p.paths);
        if (auto it = parts_.find(key); it != parts_.end()) pathUses_.remove(it->second.paths, paths);
        parts_.insert_or_assign(key, std::move(p));
    }
    for (auto& entry : builder.pathTable())
        if (pathUses_.holds(entry.first)) paths.insert_or_assign(entry.first, entry.second);
    if (prunePaths_) {
        pathUses_.prune(paths);
        prunePaths_ = false;
    }
    return picture;
}

} // namespace tv
