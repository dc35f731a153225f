/*
 * Drives a builder through one document: style sheet, id lookup, root paint and resolution prepare
 * the tree, then two emitter passes walk the result. The first pass only fills the shared tables;
 * the builder receives them through init before the second pass issues its nodes.
 */
#include "emit/SvgDomBuild.h"

#include "emit/SvgDagEmitter.h"
#include "render/CollectCanonBuilder.h"
#include "resolve/SvgBounds.h"
#include "resolve/SvgResolver.h"

#include <stdexcept>

namespace tv {

SvgPaint SvgDomBuild::rootDefaults(const QRectF& userSpace) {
    return SvgPaint::rootDefaults([userSpace]() { return userSpace; });
}

void SvgDomBuild::emitPasses(SIBuilder& builder, std::optional<double> width, std::optional<double> height,
                             const SvgIdLookup& ids, const EmitF& pass) {
    builder.vector(width, height);
    CanonicalizedData data;
    {
        // Each pass gets an emitter of its own, so the drawn-node count and the stop flag start
        // afresh and the limit applies alike to both passes.
        detail::CollectCanonBuilder collect(data);
        SvgDagEmitter e(collect, data, ids);
        pass(e, false);
        collect.traversalDone();
    }
    builder.init(data.images.toList(), data.strings.toList(), {}, data.stringLists.toList(), data.floatValues.toList());
    {
        SvgDagEmitter e(builder, data, ids);
        pass(e, true);
    }
    builder.endVector();
}

void SvgDomBuild::build(SvgDOM& dom, SIBuilder& builder) {
    if (dom.built) throw std::logic_error("Parse graph has already been built");
    const WarnF& warn = builder.warn();
    if (dom.root && dom.stylesheet && !dom.stylesheet->isEmpty()) dom.root->applyStylesheet(*dom.stylesheet, warn);
    if (!dom.idLookup && dom.root) dom.idLookup = SvgDOM::computeIdLookup(*dom.root);
    // A local copy, empty when there is no tree, that outlives both emitters, which keep only a
    // reference to it.
    const SvgIdLookup ids = dom.idLookup.value_or(SvgIdLookup());

    // Computed on first use, after style sheets, from the unresolved tree.
    auto cache = std::make_shared<std::optional<QRectF>>();
    SvgDOM* domPtr = &dom;
    // The cache sits behind a shared pointer so that copies of this callback share one computed
    // rectangle. It also holds a plain pointer to the document, so it must not be called after the
    // document is gone.
    const SvgPaint rootPaint = SvgPaint::rootDefaults([cache, domPtr]() {
        if (!*cache) *cache = SvgBounds::userSpace(*domPtr);
        return **cache;
    });
    // The bounds are taken before resolution changes the tree.
    if (!dom.width || !dom.height) *cache = SvgBounds::userSpace(dom);
    const SvgTextStyle rootStyle = SvgTextStyle::rootDefaults();

    SvgNodePtr resolved;
    if (dom.root) {
        SvgResolver resolver(ids, warn);
        resolved = resolver.resolve(dom.root);
    }
    dom.built = true;

    emitPasses(builder, dom.width, dom.height, ids, [&](SvgDagEmitter& e, bool) {
        if (resolved) e.emitNode(*resolved, rootPaint, rootStyle);
    });
}

} // namespace tv
