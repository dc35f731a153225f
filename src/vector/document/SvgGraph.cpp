/*
 * Keeps the attributes of SVG elements in a tree of nodes and merges style-sheet rules into them.
 * A sheet is turned into an index by list key and class; each styled node asks it for the rules
 * that match and merges them in the order received, plain rules filling unset values and important
 * ones replacing set ones. Groups hand the same index on to their children, and texts to their
 * nested spans. Merging edits nodes in place and multiplies transforms, so a second pass over the
 * same tree would apply a rule's transform again. Copies start with the copy constructor, after
 * which clone() replaces shared children with copies.
 */
#include "document/SvgGraph.h"

#include "syntax/BnfLexer.h"

#include <algorithm>
#include <functional>

namespace tv {

// ---------------------------------------------------------------------------------------------
// Attribute holders

SvgInheritableTextAttributes::SvgInheritableTextAttributes(const SvgInheritableTextAttributes& o)
    : paint_(o.paint_ ? std::make_unique<SvgPaint>(*o.paint_) : nullptr),
      textStyle_(o.textStyle_ ? std::make_unique<SvgTextStyle>(*o.textStyle_) : nullptr), styleClass_(o.styleClass_),
      ownImportant_(o.ownImportant_) {}

// Copies the fields of the object itself, not those of attributeHolder(). Paint and text style are
// duplicated so that two nodes never edit the same one; the own important rule is shared, which
// works because it is held as const.
SvgInheritableTextAttributes& SvgInheritableTextAttributes::operator=(const SvgInheritableTextAttributes& o) {
    if (this != &o) {
        paint_ = o.paint_ ? std::make_unique<SvgPaint>(*o.paint_) : nullptr;
        textStyle_ = o.textStyle_ ? std::make_unique<SvgTextStyle>(*o.textStyle_) : nullptr;
        styleClass_ = o.styleClass_;
        ownImportant_ = o.ownImportant_;
    }
    return *this;
}

SvgInheritableTextAttributes::~SvgInheritableTextAttributes() = default;

// Creates the paint in whichever object attributeHolder() names. The reference lasts until
// setPaint() or an assignment replaces the paint, so don't keep it across those calls.
SvgPaint& SvgInheritableTextAttributes::paint() {
    auto& h = attributeHolder();
    if (!h.paint_) h.paint_ = std::make_unique<SvgPaint>();
    return *h.paint_;
}

const SvgPaint* SvgInheritableTextAttributes::paintOrNull() const {
    return holder().paint_.get();
}

// An empty optional removes the paint, after which paintOrNull() gives null until paint() creates
// a new one.
void SvgInheritableTextAttributes::setPaint(std::optional<SvgPaint> p) {
    auto& h = attributeHolder();
    h.paint_ = p ? std::make_unique<SvgPaint>(std::move(*p)) : nullptr;
}

SvgTextStyle& SvgInheritableTextAttributes::textStyle() {
    auto& h = attributeHolder();
    if (!h.textStyle_) h.textStyle_ = std::make_unique<SvgTextStyle>();
    return *h.textStyle_;
}

const SvgTextStyle* SvgInheritableTextAttributes::textStyleOrNull() const {
    return holder().textStyle_.get();
}

void SvgInheritableTextAttributes::setTextStyle(std::optional<SvgTextStyle> s) {
    auto& h = attributeHolder();
    h.textStyle_ = s ? std::make_unique<SvgTextStyle>(std::move(*s)) : nullptr;
}

const QString& SvgInheritableTextAttributes::styleClass() const {
    return holder().styleClass_;
}

void SvgInheritableTextAttributes::setStyleClass(const QString& c) {
    attributeHolder().styleClass_ = c;
}

const std::shared_ptr<const Style>& SvgInheritableTextAttributes::ownImportant() const {
    return holder().ownImportant_;
}

void SvgInheritableTextAttributes::setOwnImportant(std::shared_ptr<const Style> s) {
    attributeHolder().ownImportant_ = std::move(s);
}

void SvgInheritableTextAttributes::takeFrom(const Style& rule, const WarnF& warn) {
    rule.applyText(*this, warn);
}

// A class attribute of " a  b " gives {"a", "b"}; a repeated class appears once because the result
// is a set.
QSet<QString> SvgInheritableTextAttributes::classes() const {
    QSet<QString> r;
    const QString& c = styleClass();
    const QChar* d = c.constData();
    const qsizetype n = c.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && BnfLexer::isSpace(d[i])) ++i;
        const qsizetype start = i;
        while (i < n && !BnfLexer::isSpace(d[i])) ++i;
        // Trailing white space ends the scan with i equal to start; without this test "a " would
        // also yield the empty class and match rules that require none.
        if (i > start) r.insert(c.mid(start, i - start));
    }
    // The empty string is the key under which SvgStyleIndex files rules without a class, so an
    // element without classes finds them by the same lookup.
    if (r.isEmpty()) r.insert(QString());
    return r;
}

// Not virtual: the static type of the target decides the call. Through a reference to the text
// base class only paint and text style are merged.
void SvgInheritableAttributes::takeFrom(const Style& rule, const WarnF& warn) {
    rule.apply(*this, warn);
}

// ---------------------------------------------------------------------------------------------
// Style

void Style::applyText(SvgInheritableTextAttributes& attrs, const WarnF& warn) const {
    // The rule is tested first because attrs.paint() creates a paint; a rule without one must not
    // leave an empty paint on the target.
    if (const SvgPaint* p = paintOrNull()) attrs.paint().takeFrom(*p, warn);
    if (const SvgTextStyle* s = textStyleOrNull()) attrs.textStyle().takeFrom(*s);
}

// Fills unset values, so the first rule applied wins. The transform is the exception: each rule's
// is multiplied onto the one already there, which makes the order and number of calls matter.
void Style::apply(SvgInheritableAttributes& node, const WarnF& warn) const {
    applyText(node, warn);
    if (transform) {
        if (node.transform)
            node.transform->multiplyBy(*transform);
        else
            node.transform = transform;
    }
    if (!node.blendMode) node.blendMode = blendMode;
    // An alpha of 255 counts as set: if the first rule gives 255 and the next 128, the node keeps
    // 255 until applyAll() clears it at the end.
    if (!node.groupAlpha) node.groupAlpha = groupAlpha;
}

void Style::overrideText(SvgInheritableTextAttributes& attrs, const WarnF& warn) const {
    // The rule's values with the node's filling the rest: merging the node into a copy of
    // the rule gives exactly that.
    if (const SvgPaint* p = paintOrNull()) {
        // With a rule that sets only a red fill and a node with a blue fill and a green stroke,
        // the merge keeps the red fill and takes the green stroke.
        SvgPaint merged = *p;
        if (const SvgPaint* own = attrs.paintOrNull()) {
            merged.takeFrom(*own, warn);
            // Whatever the merge left here, userSpace stays the node's own; the rule's is kept
            // only when the node has no paint.
            merged.userSpace = own->userSpace;
        }
        attrs.setPaint(std::move(merged));
    }
    if (const SvgTextStyle* t = textStyleOrNull()) {
        SvgTextStyle merged = *t;
        if (const SvgTextStyle* own = attrs.textStyleOrNull()) merged.takeFrom(*own);
        attrs.setTextStyle(std::move(merged));
    }
}

namespace {

// The important rules of a match merged into one, the first winning; null when none.
std::unique_ptr<Style> importantOf(const std::vector<const Style*>& rules, const WarnF& warn) {
    std::unique_ptr<Style> merged;
    for (const Style* s : rules) {
        if (!s->important) continue;
        if (!merged) merged = std::make_unique<Style>();
        // The accumulator is itself a Style, so apply() can treat it as a node; as it only fills
        // unset values, the earliest important rule keeps its say.
        s->apply(*merged, warn);
    }
    return merged;
}

} // namespace

// Runs in three steps that must keep their order: plain rules fill gaps, the merged important
// rules replace, and the node's own important properties replace those again. rules must be in the
// order matching() gives, strongest first.
void Style::applyAll(const std::vector<const Style*>& rules, SvgInheritableAttributes& node, const WarnF& warn) {
    for (const Style* s : rules)
        if (!s->important) s->apply(node, warn);
    const std::unique_ptr<Style> important = importantOf(rules, warn);
    // Without an important rule the node's own important properties need no second pass, since
    // plain rules cannot have replaced them.
    if (important) {
        important->overrideText(node, warn);
        if (important->blendMode) node.blendMode = important->blendMode;
        // If a plain rule gave 128 and an important one 255, the node goes from 128 to 255 here
        // and ends with no group alpha after the last step.
        if (important->groupAlpha) node.groupAlpha = important->groupAlpha;
        // The element's own important properties come before any rule's.
        if (const auto& own = node.ownImportant()) {
            own->overrideText(node, warn);
            if (own->blendMode) node.blendMode = own->blendMode;
            if (own->groupAlpha) node.groupAlpha = own->groupAlpha;
        }
    }
    // Rules keep an opacity of 1 as a value so that an important one can replace a lower
    // opacity; on the node it means no group alpha at all.
    if (node.groupAlpha == 255) node.groupAlpha.reset();
}

// The counterpart of applyAll() for spans, which have no transform, blend mode or group alpha to
// merge.
void Style::applyAllText(const std::vector<const Style*>& rules, SvgInheritableTextAttributes& attrs,
                         const WarnF& warn) {
    for (const Style* s : rules)
        if (!s->important) s->applyText(attrs, warn);
    const std::unique_ptr<Style> important = importantOf(rules, warn);
    if (!important) return;
    important->overrideText(attrs, warn);
    if (const auto& own = attrs.ownImportant()) own->overrideText(attrs, warn);
}

// Files positions rather than rules, so that collect() can restore the list order after joining
// several classes. A list of rules with classes a, none, a becomes {"a": [0, 2], "": [1]}. Null
// entries are left out. Each rule's class is read once here, so a later change to it goes
// unnoticed.
SvgStyleIndex::SvgStyleIndex(const SvgStylesheet& sheet) : sheet_(sheet) {
    for (auto it = sheet_.constBegin(); it != sheet_.constEnd(); ++it) {
        auto& byClass = positions_[it.key()];
        const QList<StylePtr>& rules = it.value();
        for (qsizetype i = 0; i < rules.size(); ++i)
            if (rules[i]) byClass[rules[i]->styleClass()].append(i);
    }
}

std::shared_ptr<const SvgStyleIndex> SvgStyleIndex::of(const SvgStylesheet& sheet) {
    // One slot per thread, so no locking is needed; alternating between two different sheets
    // rebuilds the index at each switch.
    thread_local std::shared_ptr<const SvgStyleIndex> last;
    // Comparing a sheet with the one it was copied from is immediate (shared data).
    if (!last || last->sheet_ != sheet) last = std::make_shared<const SvgStyleIndex>(sheet);
    return last;
}

// Appends the matches from one list to out. The pointers belong to the sheet copy in this index,
// so they must not outlive it.
void SvgStyleIndex::collect(const QString& key, const QSet<QString>& classes, std::vector<const Style*>& out) const {
    const auto list = positions_.constFind(key);
    if (list == positions_.constEnd()) return;
    std::vector<qsizetype> found;
    // A rule is filed under exactly one class and the set has no duplicates, so no position can be
    // found twice.
    for (const QString& c : classes) {
        const auto at = list->constFind(c);
        if (at != list->constEnd()) found.insert(found.end(), at->begin(), at->end());
    }
    // Within a list from the last rule to the first, whatever class brought them.
    std::sort(found.begin(), found.end(), std::greater<>());
    // The lookup cannot fail: positions_ has a key only if sheet_ has it.
    const QList<StylePtr>& rules = *sheet_.constFind(key);
    for (qsizetype i : found) out.push_back(rules[i].get());
}

// For a rect of class "a" with id "r" the lookups are rect with a, class-only with a, plain rect,
// then "#r". The order is the precedence, because merging keeps the first value set.
void SvgStyleIndex::matching(const QString& tag, const QSet<QString>& classes, const std::optional<QString>& id,
                             std::vector<const Style*>& out) const {
    if (sheet_.isEmpty()) return;
    static const QSet<QString> plain{QString()};
    collect(tag, classes, out);
    collect(QString(), classes, out);
    // For a node without a class the plain element rules were merged in the first step;
    // not twice (a rule's transform would otherwise apply twice).
    if (!classes.contains(QString())) collect(tag, plain, out);
    if (id) collect(QStringLiteral("#") + *id, plain, out);
}

// ---------------------------------------------------------------------------------------------
// Nodes

SvgNode::~SvgNode() = default;

// These are the kinds that SvgGroup and its subclasses pass to their constructors; a new subclass
// of SvgGroup with its own kind has to be added here.
bool SvgNode::isGroup() const {
    switch (kind_) {
    case Kind::Group:
    case Kind::Root:
    case Kind::Defs:
    case Kind::Symbol:
    case Kind::Mask: return true;
    default: return false;
    }
}

void SvgNode::applyStylesheet(const SvgStylesheet& sheet, const WarnF& warn) {
    if (sheet.isEmpty()) return;
    // The temporary shared pointer lives until the call returns, so the index survives even if the
    // thread's slot is refilled meanwhile.
    applyStyles(*SvgStyleIndex::of(sheet), warn);
}

void SvgInheritableAttributesNode::applyStyles(const SvgStyleIndex& index, const WarnF& warn) {
    if (index.isEmpty()) return;
    std::vector<const Style*> rules;
    index.matching(tagName(), classes(), id, rules);
    Style::applyAll(rules, *this, warn);
}

// An unset alpha counts as 255, so a colour alone is enough to be visible. The paint must be the
// cascaded one, as the node's own may still hold inherited colours.
bool SvgInheritableAttributesNode::isInvisible(const SvgPaint& p) const {
    if (!display) return true;
    if (p.hidden.value_or(false)) return true;
    const bool strokes = p.strokeAlpha.value_or(255) != 0 && !p.strokeColor.isNone();
    const bool fills = p.fillAlpha.value_or(255) != 0 && !p.fillColor.isNone();
    if (strokes || fills) return false;
    return !p.inClipPath;
}

SvgGroup::SvgGroup() : SvgGroup(Kind::Group) {}

SvgGroup::SvgGroup(Kind k) : SvgInheritableAttributesNode(k) {
    paint();
}

void SvgGroup::applyStyles(const SvgStyleIndex& index, const WarnF& warn) {
    if (index.isEmpty()) return;
    SvgInheritableAttributesNode::applyStyles(index, warn);
    // The index is passed down as it is, so the whole subtree is styled from one sheet.
    for (const auto& c : children)
        if (c) c->applyStyles(index, warn);
}

// Call this after the copy constructor, which leaves both groups pointing to the same children.
// Null entries are kept so positions agree. The argument must be another group, since clearing
// first would empty it.
void SvgGroup::cloneChildrenFrom(const SvgGroup& o) {
    children.clear();
    children.reserve(o.children.size());
    for (const auto& c : o.children) children.push_back(c ? c->clone() : nullptr);
}

SvgNodePtr SvgGroup::clone() const {
    auto c = std::make_shared<SvgGroup>(*this);
    c->cloneChildrenFrom(*this);
    return c;
}

SvgRoot::SvgRoot() : SvgGroup(Kind::Root) {}

// Overridden in each subclass because the SvgGroup version would build a plain group, losing the
// subclass's tag name and fields while still copying its kind.
SvgNodePtr SvgRoot::clone() const {
    auto c = std::make_shared<SvgRoot>(*this);
    c->cloneChildrenFrom(*this);
    return c;
}

SvgDefs::SvgDefs(const QString& t) : SvgGroup(Kind::Defs), tag(t) {}

SvgNodePtr SvgDefs::clone() const {
    auto c = std::make_shared<SvgDefs>(*this);
    c->cloneChildrenFrom(*this);
    return c;
}

SvgSymbol::SvgSymbol() : SvgGroup(Kind::Symbol) {}

SvgNodePtr SvgSymbol::clone() const {
    auto c = std::make_shared<SvgSymbol>(*this);
    c->cloneChildrenFrom(*this);
    return c;
}

SvgMask::SvgMask() : SvgGroup(Kind::Mask) {}

std::optional<MutableAffine> SvgMask::contentTransform(const std::optional<QRectF>& b) const {
    if (!contentInBoundingBox) return MutableAffine::identity();
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!b || !(b->width() > 0) || !(b->height() > 0)) return std::nullopt;
    // A box at (10, 20) of 100 by 50 takes the content's (0, 0) to (10, 20) and its (1, 1) to
    // (110, 70): scaled first, then moved.
    MutableAffine t = MutableAffine::translation(b->x(), b->y());
    t.multiplyBy(MutableAffine::scale(b->width(), b->height()));
    return t;
}

SvgNodePtr SvgMask::clone() const {
    auto c = std::make_shared<SvgMask>(*this);
    c->cloneChildrenFrom(*this);
    return c;
}

SvgUse::SvgUse() : SvgInheritableAttributesNode(Kind::Use) {}

// The copy constructor is enough here: the referenced element is held by id, not by pointer.
SvgNodePtr SvgUse::clone() const {
    return std::make_shared<SvgUse>(*this);
}

SvgPath::SvgPath() : SvgPathMaker(Kind::Path) {}

SvgPath::SvgPath(const QString& d) : SvgPathMaker(Kind::Path), pathData(d) {}

SvgNodePtr SvgPath::clone() const {
    return std::make_shared<SvgPath>(*this);
}

SvgRect::SvgRect() : SvgPathMaker(Kind::Rect) {}

SvgNodePtr SvgRect::clone() const {
    return std::make_shared<SvgRect>(*this);
}

SvgEllipse::SvgEllipse(const QString& t) : SvgPathMaker(Kind::Ellipse), tag(t) {}

SvgNodePtr SvgEllipse::clone() const {
    return std::make_shared<SvgEllipse>(*this);
}

SvgPoly::SvgPoly(const QString& t) : SvgPathMaker(Kind::Poly), tag(t) {}

SvgNodePtr SvgPoly::clone() const {
    return std::make_shared<SvgPoly>(*this);
}

SvgImage::SvgImage() : SvgInheritableAttributesNode(Kind::Image) {}

SvgNodePtr SvgImage::clone() const {
    return std::make_shared<SvgImage>(*this);
}

// ---------------------------------------------------------------------------------------------
// Text

SvgTextSpanComponent::~SvgTextSpanComponent() = default;

SvgTextSpan::SvgTextSpan(const QString& t) : SvgTextSpanComponent(ComponentKind::Span), tag(t) {}

void SvgTextSpan::applyStyles(const SvgStyleIndex& index, const WarnF& warn) {
    if (index.isEmpty()) return;
    std::vector<const Style*> rules;
    // Spans carry no id, so id rules cannot reach them.
    index.matching(tagName(), classes(), std::nullopt, rules);
    Style::applyAllText(rules, *this, warn);
    applyStylesToParts(index, warn);
}

// Character data has nothing to style and is skipped. The static cast relies on SvgTextSpan being
// the class that passes the Span kind.
void SvgTextSpan::applyStylesToParts(const SvgStyleIndex& index, const WarnF& warn) {
    for (const auto& p : parts)
        if (p && p->componentKind() == ComponentKind::Span) static_cast<SvgTextSpan&>(*p).applyStyles(index, warn);
}

// The copied vector first shares its parts with this span; each is then replaced by its own copy,
// recursively through nested spans.
std::shared_ptr<SvgTextSpan> SvgTextSpan::clone() const {
    auto c = std::make_shared<SvgTextSpan>(*this);
    for (auto& p : c->parts)
        if (p) p = p->cloneComponent();
    return c;
}

SvgTextSpanComponentPtr SvgTextSpanStringComponent::cloneComponent() const {
    return std::make_shared<SvgTextSpanStringComponent>(*this);
}

// root must never be null: attributeHolder(), tagName() and clone() dereference it without a test.
SvgText::SvgText(WarnF w)
    : SvgInheritableAttributesNode(Kind::Text), root(std::make_shared<SvgTextSpan>(QStringLiteral("text"))),
      warn(std::move(w)) {
    root->x = QList<double>{0.0};
    root->y = QList<double>{0.0};
}

void SvgText::applyStyles(const SvgStyleIndex& index, const WarnF& w) {
    if (index.isEmpty()) return;
    // The text node merges the rules into its own fields and into its root span's paint and
    // style (which are its own); the nested spans then take theirs.
    SvgInheritableAttributesNode::applyStyles(index, w);
    root->applyStylesToParts(index, w);
}

SvgNodePtr SvgText::clone() const {
    auto c = std::make_shared<SvgText>(*this);
    // Without this the copy would share the root span, and setting a paint or class on it would
    // change this text too.
    c->root = root->clone();
    return c;
}

// ---------------------------------------------------------------------------------------------
// Gradients and masks

SvgGradientNode::SvgGradientNode(std::shared_ptr<SvgGradientColor> g, std::optional<QString> pid)
    : SvgNode(Kind::GradientNode), gradient(std::move(g)), parentID(std::move(pid)) {}

// A node without a gradient object reports the linear tag.
QString SvgGradientNode::tagName() const {
    return gradient && gradient->type() == SvgGradientColor::Type::Radial ? QStringLiteral("radialGradient")
                                                                          : QStringLiteral("linearGradient");
}

SvgNodePtr SvgGradientNode::clone() const {
    return std::make_shared<SvgGradientNode>(*this);
}

// The child's id and export flag are not copied here; whoever makes the node has to set them.
SvgMasked::SvgMasked(std::shared_ptr<SvgInheritableAttributesNode> c, std::shared_ptr<SvgMask> m)
    : SvgInheritableAttributesNode(Kind::Masked), child(std::move(c)), mask(std::move(m)) {}

QString SvgMasked::tagName() const {
    return child ? child->tagName() : QStringLiteral("g");
}

SvgNodePtr SvgMasked::clone() const {
    auto c = std::make_shared<SvgMasked>(*this);
    // The cast holds because clone() returns a node of the child's own class, which is an
    // attributes node.
    if (child) c->child = std::static_pointer_cast<SvgInheritableAttributesNode>(child->clone());
    return c;
}

// ---------------------------------------------------------------------------------------------

SvgInheritableAttributesNode* asAttributesNode(SvgNode* n) {
    // A null argument gives null as well, so callers can pass on an unchecked lookup result.
    return dynamic_cast<SvgInheritableAttributesNode*>(n);
}

const SvgInheritableAttributesNode* asAttributesNode(const SvgNode* n) {
    return dynamic_cast<const SvgInheritableAttributesNode*>(n);
}

} // namespace tv
