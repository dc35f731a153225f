/*
 * Walks a resolved node tree and turns it into calls on an SIBuilder, with strings, numbers and
 * images given as indices looked up in the CanonicalizedData tables. Control enters at emitNode,
 * or at emitRoot when the caller supplies the children; paint and text style cascade from parent
 * to child on the way down, and the node's kind picks the method that draws it. Each group,
 * exported id, text or mask opened on the builder is closed in reverse order by the method that
 * opened it. The calls share a nesting depth, a count of drawn nodes that ends the drawing when it
 * runs out, and a cache of flattened texts used for painting, measuring and the luma test.
 */
#include "emit/SvgDagEmitter.h"

#include "emit/SvgPaintConverter.h"
#include "resolve/SvgBounds.h"
#include "resolve/SvgResolver.h"
#include "render/SIMultiSpanChunk.h"
#include "render/SIText.h"
#include "render/SITextSpan.h"
#include "render/UIPathBuilder.h"

#include <algorithm>

namespace tv {

namespace {

std::optional<Affine> affineOf(const std::optional<MutableAffine>& t) {
    if (!t) return std::nullopt;
    return t->toAffine();
}

} // namespace

SvgDagEmitter::SvgDagEmitter(SIBuilder& builder, CanonicalizedData& data, const SvgIdLookup& ids)
    : b_(builder), data_(data), ids_(ids) {}

// Each shape, image or text takes one unit just before it is drawn. Exactly kMaxDrawnNodes
// requests succeed; the next one sets stopped_ and warns, and later requests fail at the first
// test, so the warning comes once. emitNode and emitRoot read stopped_ too, which skips the rest
// of the tree while groups already open are still closed.
bool SvgDagEmitter::budget() {
    if (stopped_) return false;
    if (++drawn_ > kMaxDrawnNodes) {
        stopped_ = true;
        b_.warn()(QStringLiteral("    Drawing stopped after %1 shapes").arg(kMaxDrawnNodes));
        return false;
    }
    return true;
}

// Cascades the node's own paint and style over the parent's, then hands the results on, so the
// methods called here must not cascade the same node again. With blendHandled the node's own blend
// mode is treated as normal; emitMasked asks for this on its child. A false result lets emitMasked
// put an empty group where the child would be.
bool SvgDagEmitter::emitNode(const SvgNode& node, const SvgPaint& parentPaint, const SvgTextStyle& parentStyle,
                             bool blendHandled) {
    if (stopped_ || !node.isAttributesNode()) return false;
    const auto& a = static_cast<const SvgInheritableAttributesNode&>(node);
    if (!a.display) return false;
    // Resolution bounds the nesting it produces; this guards trees built by hand.
    if (depth_ > 2 * SvgResolver::kMaxDepth) return false;
    // Nothing between here and the decrement may return early, or depth_ would stay raised for
    // every node that follows.
    ++depth_;
    const SIBlendMode blend = blendHandled ? SIBlendMode::normal : a.blendMode.value_or(SIBlendMode::normal);
    const SvgTextStyle style = a.textStyleOrNull() ? a.textStyleOrNull()->cascade(parentStyle) : parentStyle;
    const SvgPaint paint = a.paintOrNull() ? a.paintOrNull()->cascade(parentPaint, &ids_, b_.warn()) : parentPaint;
    bool r = false;
    switch (node.kind()) {
    case SvgNode::Kind::Group:
    case SvgNode::Kind::Root:
    case SvgNode::Kind::Symbol:
    case SvgNode::Kind::Defs:
    case SvgNode::Kind::Mask: r = emitGroup(static_cast<const SvgGroup&>(node), paint, style, blend, false); break;
    case SvgNode::Kind::Path:
    case SvgNode::Kind::Rect:
    case SvgNode::Kind::Ellipse:
    case SvgNode::Kind::Poly: r = emitShape(static_cast<const SvgPathMaker&>(node), paint, blend); break;
    case SvgNode::Kind::Image: r = emitImage(static_cast<const SvgImage&>(node), paint, blend); break;
    case SvgNode::Kind::Masked: r = emitMasked(static_cast<const SvgMasked&>(node), paint, style); break;
    case SvgNode::Kind::Text: r = emitText(static_cast<const SvgText&>(node), paint, style, blend); break;
    // A kind not listed above draws nothing and reports false.
    default: break;
    }
    --depth_;
    return r;
}

// Leaves the group out when it would change nothing: no transform, alpha, blend mode or exported
// id, and exactly one child. A plain group around one path adds just the path; around two paths,
// or none, it becomes a real group, so that it still counts as one node. The result must go to
// closeGroup, which needs to know what was opened.
SvgDagEmitter::Opened SvgDagEmitter::openGroup(const SvgGroup& g, SIBlendMode blend, bool forceGroup,
                                               std::size_t drawn) {
    Opened o;
    o.exported = exported(g);
    o.group = forceGroup || g.transform || g.groupAlpha || blend != SIBlendMode::normal || o.exported || drawn != 1;
    // The id goes outside the group, so closeGroup has to end the group first. The dereference
    // relies on exported() holding only for nodes that have an id.
    if (o.exported) b_.exportedID(data_.strings[*g.id]);
    if (o.group) b_.group(affineOf(g.transform), g.groupAlpha, blend);
    return o;
}

void SvgDagEmitter::closeGroup(Opened o) {
    if (o.group) b_.endGroup();
    if (o.exported) b_.endExportedID();
}

// The child count includes null entries, so a list of one child and one null still gets its group.
// An opened group counts as drawn even when no child drew anything, because the empty group is
// itself a node.
bool SvgDagEmitter::emitGroup(const SvgGroup& g, const SvgPaint& paint, const SvgTextStyle& style, SIBlendMode blend,
                              bool forceGroup) {
    const Opened o = openGroup(g, blend, forceGroup, g.children.size());
    bool any = false;
    for (const auto& c : g.children)
        if (c && emitNode(*c, paint, style)) any = true;
    closeGroup(o);
    return o.group || any;
}

// Lets the caller mix newly emitted children with render nodes kept from an earlier build: the
// callback receives the cascaded paint and style and runs between opening and closing. The
// caller's drawn count must cover the kept children as well, since it decides on the wrapping
// group as the child count does in emitGroup.
void SvgDagEmitter::emitRoot(const SvgRoot& root, const SvgPaint& defaults, const SvgTextStyle& styleDefaults,
                             std::size_t drawn, const ChildrenF& emitChildren) {
    // The steps of emitNode for a group, the children left to the caller.
    if (stopped_ || !root.display) return;
    ++depth_;
    const SIBlendMode blend = root.blendMode.value_or(SIBlendMode::normal);
    const SvgTextStyle style = root.textStyleOrNull() ? root.textStyleOrNull()->cascade(styleDefaults) : styleDefaults;
    const SvgPaint paint = root.paintOrNull() ? root.paintOrNull()->cascade(defaults, &ids_, b_.warn()) : defaults;
    const Opened o = openGroup(root, blend, false, drawn);
    emitChildren(paint, style);
    closeGroup(o);
    --depth_;
}

// Hidden and invisible shapes leave before makePath, so they use up none of the drawing budget.
// The exported id is written by makePath and therefore lies inside the group here, whereas
// openGroup and emitImage put it outside.
bool SvgDagEmitter::emitShape(const SvgPathMaker& s, const SvgPaint& paint, SIBlendMode blend) {
    if (paint.hidden.value_or(false) || s.isInvisible(paint)) return false;
    const bool asGroup = s.transform || s.groupAlpha || blend != SIBlendMode::normal;
    if (asGroup) b_.group(affineOf(s.transform), s.groupAlpha, blend);
    makePath(s, paint);
    if (asGroup) b_.endGroup();
    return true;
}

void SvgDagEmitter::makePath(const SvgPathMaker& s, const SvgPaint& paint) {
    if (!budget()) return;
    const SIPaint si = SvgPaintConverter::toSIPaint(paint);
    const bool ex = exported(s);
    if (ex) b_.exportedID(data_.strings[*s.id]);
    switch (s.kind()) {
    case SvgNode::Kind::Path: b_.path(static_cast<const SvgPath&>(s).pathData, si); break;
    case SvgNode::Kind::Rect: {
        const auto& r = static_cast<const SvgRect&>(s);
        // The key holds the radii as given, before they are limited, so it must carry every number
        // the outline depends on. A null builder means there is no outline to trace for this key;
        // the break still reaches the end of the exported id.
        PathBuilder* pb = b_.startPath(si, {PathKey::Kind::rect, {}, {r.x, r.y, r.width, r.height, r.rx, r.ry}});
        if (!pb) break;
        // Corner radii never reach past the middle of a side.
        const double rx = std::min(r.rx, r.width / 2), ry = std::min(r.ry, r.height / 2);
        const double x = r.x, y = r.y, w = r.width, h = r.height;
        // Both radii must be positive for rounding; with either at zero the corners are square.
        // For width 10, height 20, rx 8 and ry 4 the limits give 5 and 4, so the top side shrinks
        // to a single point between two arcs.
        if (rx > 0 && ry > 0) {
            const QPointF rad(rx, ry);
            // The outline starts just right of the top left corner and visits top, right, bottom
            // and left; each arc ends where the next side begins, and the last one returns to the
            // starting point.
            pb->moveTo({x + rx, y});
            pb->lineTo({x + w - rx, y});
            pb->arcToPoint({x + w, y + ry}, rad, 0, false, true);
            pb->lineTo({x + w, y + h - ry});
            pb->arcToPoint({x + w - rx, y + h}, rad, 0, false, true);
            pb->lineTo({x + rx, y + h});
            pb->arcToPoint({x, y + h - ry}, rad, 0, false, true);
            pb->lineTo({x, y + ry});
            pb->arcToPoint({x + rx, y}, rad, 0, false, true);
        } else {
            pb->moveTo({x, y});
            pb->lineTo({x + w, y});
            pb->lineTo({x + w, y + h});
            pb->lineTo({x, y + h});
        }
        pb->close();
        pb->end();
        break;
    }
    case SvgNode::Kind::Ellipse: {
        const auto& e = static_cast<const SvgEllipse&>(s);
        // The kind is part of the key, so a circle and an ellipse with the same four numbers have
        // separate entries.
        const auto kind = e.tag == QLatin1String("circle") ? PathKey::Kind::circle : PathKey::Kind::ellipse;
        PathBuilder* pb = b_.startPath(si, {kind, {}, {e.cx, e.cy, e.rx, e.ry}});
        if (!pb) break;
        // A centre of (50, 40) with radii 10 and 5 gives the box at (40, 35), 20 wide and 10 high.
        // The cast requires startPath to hand out a UIPathBuilder.
        static_cast<UIPathBuilder*>(pb)->addOval(QRectF(e.cx - e.rx, e.cy - e.ry, 2 * e.rx, 2 * e.ry));
        pb->end();
        break;
    }
    case SvgNode::Kind::Poly: {
        const auto& p = static_cast<const SvgPoly&>(s);
        // An open and a closed run of the same points differ in outline, so the kind keeps their
        // keys apart. Points (1, 2) and (3, 4) become the numbers 1, 2, 3, 4.
        PathKey key{p.close ? PathKey::Kind::polygon : PathKey::Kind::polyline, {}, {}};
        key.numbers.reserve(std::size_t(p.points.size()) * 2);
        for (const auto& q : p.points) key.numbers.insert(key.numbers.end(), {q.x(), q.y()});
        PathBuilder* pb = b_.startPath(si, key);
        if (!pb) break;
        pb->moveTo(p.points.front());
        for (qsizetype i = 1; i < p.points.size(); ++i) pb->lineTo(p.points[i]);
        if (p.close) pb->close();
        pb->end();
        break;
    }
    default: break;
    }
    if (ex) b_.endExportedID();
}

bool SvgDagEmitter::emitImage(const SvgImage& i, const SvgPaint& paint, SIBlendMode blend) {
    // This lookup comes before the visibility test, so it is made for hidden images too.
    const int index = data_.images[SIImageData{i.x, i.y, i.width, i.height, i.imageData}];
    if (paint.hidden.value_or(false) || !budget()) return false;
    const bool ex = exported(i);
    const bool asGroup = i.transform || i.groupAlpha || blend != SIBlendMode::normal;
    if (ex) b_.exportedID(data_.strings[*i.id]);
    if (asGroup) b_.group(affineOf(i.transform), i.groupAlpha, blend);
    b_.image(index);
    if (asGroup) b_.endGroup();
    if (ex) b_.endExportedID();
    return true;
}

// The builder is given the mask first, then maskedChild, then the child, and each side has to be
// one node. Both sides therefore fall back to an empty group when they have nothing to draw.
bool SvgDagEmitter::emitMasked(const SvgMasked& m, const SvgPaint& paint, const SvgTextStyle& style) {
    if (!m.mask || !m.child) return false;
    const bool luma = canUseLuma(*m.mask, paint, style);
    const bool ex = exported(m);
    if (ex) b_.exportedID(data_.strings[*m.id]);
    b_.masked(m.mask->maskBounds, luma);
    // The mask is always one node: a group, empty if it draws nothing.
    {
        const SvgPaint mp = m.mask->paintOrNull() ? m.mask->paintOrNull()->cascade(paint, &ids_, b_.warn()) : paint;
        const SvgTextStyle ms = m.mask->textStyleOrNull() ? m.mask->textStyleOrNull()->cascade(style) : style;
        // Content in bounding-box units is drawn over the child's bounds; over a box without
        // area it covers nothing, so the child is cut away entirely.
        // Texts in the box are measured with their fonts: the box is where the glyphs are.
        const SvgBounds::TextBoundsF laidOut = [this](const SvgText& t, const SvgTextStyle& s) {
            return laidOutBounds(t, s);
        };
        // The box is that of the child without its own transform, because the mask applies in the
        // child's surroundings as the child is drawn there.
        const std::optional<MutableAffine> content =
            m.mask->contentInBoundingBox
                ? m.mask->contentTransform(SvgBounds::untransformed(*m.child, style, 0, &laidOut))
                : std::nullopt;
        const bool mapped = m.mask->contentInBoundingBox;
        if (mapped) b_.group(affineOf(content), std::nullopt, SIBlendMode::normal);
        if (!mapped || content) {
            // Forcing the group keeps a mask with a single plain child, which would otherwise lose
            // its wrapper, as one group node.
            emitGroup(*m.mask, mp, ms, SIBlendMode::normal, true);
        } else {
            b_.group(std::nullopt, std::nullopt, SIBlendMode::normal);
            b_.endGroup();
        }
        if (mapped) b_.endGroup();
    }
    b_.maskedChild();
    if (!emitNode(*m.child, paint, style, true)) {
        b_.group(std::nullopt, std::nullopt, SIBlendMode::normal);
        b_.endGroup();
    }
    b_.endMasked();
    if (ex) b_.endExportedID();
    return true;
}

// The cache goes by node address, so a text must stay alive and unchanged for as long as this
// emitter is used; a different text at the same address would get the old chunks.
const std::vector<SvgTextChunk>& SvgDagEmitter::flattened(const SvgText& t) {
    auto it = texts_.find(&t);
    if (it == texts_.end()) it = texts_.emplace(&t, SvgTextFlattener::flatten(t)).first;
    return it->second;
}

// A text costs one unit of the budget however many runs it has. The style passed in already
// includes the text's own, unlike the one laidOutBounds receives.
bool SvgDagEmitter::emitText(const SvgText& t, const SvgPaint& paint, const SvgTextStyle& style, SIBlendMode blend) {
    if (!budget()) return false;
    const bool ex = exported(t);
    const bool asGroup = t.transform || t.groupAlpha || blend != SIBlendMode::normal;
    if (ex) b_.exportedID(data_.strings[*t.id]);
    if (asGroup) b_.group(affineOf(t.transform), t.groupAlpha, blend);
    b_.text();
    for (const auto& chunk : flattened(t)) {
        if (chunk.runs.empty()) continue;
        if (chunk.runs.size() == 1) {
            // A lone run needs no chunk around it: it takes the chunk's position plus its own
            // offset and keeps its own anchor.
            emitRun(chunk.runs.front(), chunk.x, chunk.y, paint, style);
            continue;
        }
        // The chunk as a whole is anchored; its runs are laid out from its start.
        const SvgTextStyle first = chunk.runs.front().style.cascade(style);
        b_.textMultiSpanChunk(data_.floatValues[chunk.x], data_.floatValues[chunk.y],
                              first.textAnchor.value_or(SITextAnchor::start));
        for (const auto& run : chunk.runs) {
            SvgFlatSpan startRun = run;
            // Without this each run would be anchored again by itself after the chunk was. Runs go
            // in at 0, 0, leaving only their offsets: in a chunk at x 100, a run with dx 5 is
            // written at 5, not 105.
            startRun.style.textAnchor = SITextAnchor::start;
            emitRun(startRun, 0, 0, paint, style);
        }
        b_.textEnd();
    }
    b_.textEnd();
    if (asGroup) b_.endGroup();
    if (ex) b_.endExportedID();
    return true;
}

// Has to follow the same chunk and run rules as emitText, or a mask in box units would be fitted
// to a box other than the painted one. The paint is left at its default, since only the extent is
// wanted. Returns nothing when no chunk has a run, and does not apply the text's own transform.
std::optional<QRectF> SvgDagEmitter::laidOutBounds(const SvgText& t, const SvgTextStyle& inherited) {
    // The runs emitText would make, measured as the painted text measures them.
    const SvgTextStyle style = t.textStyleOrNull() ? t.textStyleOrNull()->cascade(inherited) : inherited;
    std::vector<SITextChunkPtr> chunks;
    for (const auto& chunk : flattened(t)) {
        if (chunk.runs.empty()) continue;
        if (chunk.runs.size() == 1) {
            const SvgFlatSpan& run = chunk.runs.front();
            chunks.push_back(std::make_shared<const SITextSpan>(chunk.x + run.dx, chunk.y + run.dy, run.text,
                                                                runAttributes(run, style), SIPaint{}));
            continue;
        }
        std::vector<std::shared_ptr<const SITextSpan>> spans;
        for (const auto& run : chunk.runs) {
            SITextAttributes a = runAttributes(run, style);
            a.textAnchor = SITextAnchor::start;
            spans.push_back(std::make_shared<const SITextSpan>(run.dx, run.dy, run.text, a, SIPaint{}));
        }
        const SITextAnchor anchor = chunk.runs.front().style.cascade(style).textAnchor.value_or(SITextAnchor::start);
        chunks.push_back(std::make_shared<const SIMultiSpanChunk>(chunk.x, chunk.y, anchor, std::move(spans)));
    }
    if (chunks.empty()) return std::nullopt;
    return SIText(std::move(chunks)).bounds();
}

// Shared by painting and measuring, so both see the same font and the same defaults: size 12,
// weight 400, start anchor. A missing font family stays unset.
SITextAttributes SvgDagEmitter::runAttributes(const SvgFlatSpan& run, const SvgTextStyle& style) {
    const SvgTextStyle s = run.style.cascade(style);
    SITextAttributes attrs;
    if (s.fontFamily) attrs.fontFamily = *s.fontFamily;
    attrs.textAnchor = s.textAnchor.value_or(SITextAnchor::start);
    attrs.fontStyle = s.fontStyle.value_or(SIFontStyle::normal);
    attrs.fontWeight = s.fontWeight ? s.fontWeight->toSI() : SIFontWeight::w400;
    attrs.fontSize = s.fontSize ? s.fontSize->toSI() : 12.0;
    attrs.textDecoration = s.textDecoration.value_or(SITextDecoration::none);
    return attrs;
}

void SvgDagEmitter::emitRun(const SvgFlatSpan& run, double x, double y, const SvgPaint& paint,
                            const SvgTextStyle& style) {
    const SvgPaint p = run.paint ? run.paint->cascade(paint, &ids_, b_.warn()) : paint;
    const SITextAttributes attrs = runAttributes(run, style);
    if (attrs.fontFamily) {
        // The results are dropped: the lookups are made for their effect on the tables, entering
        // each family name and then the whole list before the span that uses them.
        for (const auto& f : *attrs.fontFamily) data_.strings[f];
        data_.stringLists[*attrs.fontFamily];
    }
    b_.textSpan(data_.floatValues[x + run.dx], data_.floatValues[y + run.dy], data_.strings[run.text], attrs,
                SvgPaintConverter::toSIPaint(p));
}

// True as soon as one node below needs luma, judged with the same paint cascade that emission
// uses. Warnings are silenced because emission cascades these paints again and reports them then.
bool SvgDagEmitter::canUseLuma(const SvgNode& node, const SvgPaint& parentPaint, const SvgTextStyle& style) {
    if (!node.isAttributesNode()) return false;
    const auto& a = static_cast<const SvgInheritableAttributesNode&>(node);
    const WarnF quiet = [](const QString&) {};
    const SvgPaint paint = a.paintOrNull() ? a.paintOrNull()->cascade(parentPaint, &ids_, quiet) : parentPaint;
    if (node.isGroup()) {
        for (const auto& c : static_cast<const SvgGroup&>(node).children)
            if (c && canUseLuma(*c, paint, style)) return true;
        return false;
    }
    switch (node.kind()) {
    case SvgNode::Kind::Path:
    case SvgNode::Kind::Rect:
    case SvgNode::Kind::Ellipse:
    case SvgNode::Kind::Poly: return SvgPaintConverter::needsLuma(SvgPaintConverter::toSIPaint(paint));
    // An image counts without a look at its pixels.
    case SvgNode::Kind::Image: return true;
    case SvgNode::Kind::Masked: {
        const auto& m = static_cast<const SvgMasked&>(node);
        // Only the masked content is examined; its own mask has no say here.
        return m.child && canUseLuma(*m.child, paint, style);
    }
    case SvgNode::Kind::Text: {
        // Runs may carry their own paint, so each is tested separately; one that needs luma
        // decides for the whole text.
        for (const auto& chunk : flattened(static_cast<const SvgText&>(node)))
            for (const auto& run : chunk.runs) {
                const SvgPaint p = run.paint ? run.paint->cascade(paint, &ids_, quiet) : paint;
                if (SvgPaintConverter::needsLuma(SvgPaintConverter::toSIPaint(p))) return true;
            }
        return false;
    }
    default: return false;
    }
}

} // namespace tv
