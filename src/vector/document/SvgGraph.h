#pragma once

// The in-memory SVG document: node kinds, style-sheet rules, and their application.
//
// Nodes are held through shared pointers: a group owns its children, the id map and the
// resolution step refer to nodes of the same tree. Later stages dispatch on SvgNode::kind()
// (and SvgTextSpanComponent::componentKind()) rather than adding virtual functions here.

#include "syntax/Affine.h"
#include "syntax/SIEnums.h"
#include "document/SvgColor.h"
#include "document/SvgFont.h"
#include "document/SvgPaint.h"
#include "syntax/Warn.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tv {

class SvgNode;
class SvgGroup;
class SvgRoot;
class SvgTextSpan;
class Style;

using SvgNodePtr = std::shared_ptr<SvgNode>;
using StylePtr = std::shared_ptr<Style>;
// Style sheet: element name, "" (class-only rules) or "#" + id -> rules in document order.
using SvgStylesheet = QHash<QString, QList<StylePtr>>;

// ---------------------------------------------------------------------------------------------
// Attribute holders

// Paint, text style and class. Paint and text style are created on first access (paint() and
// textStyle()); paintOrNull() and textStyleOrNull() tell whether they exist without creating.
class SvgInheritableTextAttributes {
public:
    SvgInheritableTextAttributes() = default;
    SvgInheritableTextAttributes(const SvgInheritableTextAttributes& o);
    SvgInheritableTextAttributes& operator=(const SvgInheritableTextAttributes& o);
    virtual ~SvgInheritableTextAttributes();

    // New paint: the three colours inherit, inClipPath false, the rest unset.
    SvgPaint& paint();
    const SvgPaint* paintOrNull() const;
    void setPaint(std::optional<SvgPaint> p);

    // New style: weight and size of the inherit kinds, the rest unset.
    SvgTextStyle& textStyle();
    const SvgTextStyle* textStyleOrNull() const;
    void setTextStyle(std::optional<SvgTextStyle> s);

    const QString& styleClass() const;
    void setStyleClass(const QString& c);

    /// The properties the node's own style attribute marked "!important" (paint and text
    /// style), or null: they already hold, and win again over important style-sheet rules.
    const std::shared_ptr<const Style>& ownImportant() const;
    void setOwnImportant(std::shared_ptr<const Style> s);

    // Merges a rule's paint and text style into these attributes (never replacing a set value).
    void takeFrom(const Style& rule, const WarnF& warn);

    // The classes of styleClass, trimmed and split on white space; {""} without a class.
    QSet<QString> classes() const;

protected:
    // Where the attributes live: this object, or (for a text) its root span.
    virtual SvgInheritableTextAttributes& attributeHolder() { return *this; }
    const SvgInheritableTextAttributes& holder() const {
        return const_cast<SvgInheritableTextAttributes*>(this)->attributeHolder();
    }

private:
    std::unique_ptr<SvgPaint> paint_;
    std::unique_ptr<SvgTextStyle> textStyle_;
    QString styleClass_;
    std::shared_ptr<const Style> ownImportant_;
};

class SvgInheritableAttributes : public SvgInheritableTextAttributes {
public:
    std::optional<MutableAffine> transform;
    bool display = true;
    std::optional<int> groupAlpha; // 0..254 on a node (255 is never stored); a style rule keeps 255 for opacity 1
    std::optional<SIBlendMode> blendMode;

    // Merges a rule into these attributes: paint and text style, then the transform
    // (this x rule), blend mode and group alpha. display and styleClass are never taken.
    void takeFrom(const Style& rule, const WarnF& warn);
};

// One style-sheet rule. styleClass() is the class the rule requires ("" for none).
class Style : public SvgInheritableAttributes {
public:
    /// The properties of a rule marked "!important": they replace a node's own values
    /// instead of filling the unset ones, and are merged after every plain rule.
    bool important = false;

    // Merge into a node, or into text attributes (spans).
    void apply(SvgInheritableAttributes& node, const WarnF& warn) const;
    void applyText(SvgInheritableTextAttributes& attrs, const WarnF& warn) const;

    /// Merges matching rules into a node in their order: the plain ones fill what is unset,
    /// then the important ones (the first of them winning among themselves) replace.
    static void applyAll(const std::vector<const Style*>& rules, SvgInheritableAttributes& node, const WarnF& warn);
    static void applyAllText(const std::vector<const Style*>& rules, SvgInheritableTextAttributes& attrs,
                             const WarnF& warn);

private:
    // This rule's set values replace those of the node.
    void overrideText(SvgInheritableTextAttributes& attrs, const WarnF& warn) const;
};

/// The rules of a style sheet indexed by their list (element name, "" or "#" + id) and
/// the class they require, so that a node meets only the rules that can match it: the
/// cost of a sheet grows with rules plus elements, not with their product.
class SvgStyleIndex {
public:
    explicit SvgStyleIndex(const SvgStylesheet& sheet);

    /// The index of a sheet; the last one made on this thread is reused while the
    /// sheet holds the same rules, so building one per node costs nothing.
    static std::shared_ptr<const SvgStyleIndex> of(const SvgStylesheet& sheet);

    bool isEmpty() const { return sheet_.isEmpty(); }

    /// The rules that match an element, in merging order: element-and-class and
    /// class-only rules whose class is one of the element's, then plain element rules
    /// (unless the element has no class: those came first), then id rules; within each
    /// list from the last rule to the first. Merging never replaces a set value, so
    /// what comes first wins.
    void matching(const QString& tag, const QSet<QString>& classes, const std::optional<QString>& id,
                  std::vector<const Style*>& out) const;

private:
    void collect(const QString& key, const QSet<QString>& classes, std::vector<const Style*>& out) const;

    SvgStylesheet sheet_;                                        // shares the rules with the sheet it was made from
    QHash<QString, QHash<QString, QList<qsizetype>>> positions_; // list key -> class -> positions
};

// ---------------------------------------------------------------------------------------------
// Nodes

class SvgNode {
public:
    enum class Kind {
        Group,
        Root,
        Defs,
        Symbol,
        Mask,
        Use,
        Path,
        Rect,
        Ellipse,
        Poly,
        Image,
        Text,
        GradientNode,
        Masked, // made by resolution: a node drawn through a mask
    };

    explicit SvgNode(Kind k) : kind_(k) {}
    SvgNode(const SvgNode&) = default;
    SvgNode& operator=(const SvgNode&) = default;
    virtual ~SvgNode();

    Kind kind() const { return kind_; }
    // Group, Root, Defs, Symbol and Mask.
    bool isGroup() const;
    // Every kind except GradientNode.
    bool isAttributesNode() const { return kind_ != Kind::GradientNode; }

    std::optional<QString> id;
    bool idIsExported = false;

    // Used to match style-sheet rules.
    virtual QString tagName() const = 0;

    // Merges the matching rules of the sheet into this node (and its descendants).
    void applyStylesheet(const SvgStylesheet& sheet, const WarnF& warn);
    virtual void applyStyles(const SvgStyleIndex& index, const WarnF& warn) = 0;

    // A copy that can be edited or built without affecting this node.
    virtual SvgNodePtr clone() const = 0;

private:
    Kind kind_;
};

// A drawable node: inheritable attributes plus id.
class SvgInheritableAttributesNode : public SvgNode, public SvgInheritableAttributes {
public:
    using SvgNode::SvgNode;

    void applyStyles(const SvgStyleIndex& index, const WarnF& warn) override;

    // On a cascaded paint: invisible when display is false or hidden is true; visible when it
    // strokes or fills something; otherwise invisible unless inside a clip path.
    bool isInvisible(const SvgPaint& cascaded) const;
};

class SvgGroup : public SvgInheritableAttributesNode {
public:
    SvgGroup(); // a group has its paint from the start
    std::vector<SvgNodePtr> children;

    QString tagName() const override { return QStringLiteral("g"); }
    void applyStyles(const SvgStyleIndex& index, const WarnF& warn) override;
    SvgNodePtr clone() const override;

protected:
    explicit SvgGroup(Kind k);
    void cloneChildrenFrom(const SvgGroup& o);
};

class SvgRoot : public SvgGroup {
public:
    SvgRoot();
    QString tagName() const override { return QStringLiteral("svg"); }
    SvgNodePtr clone() const override;
};

// Never drawn directly; "defs", or "symbol" for the wrapper around a symbol.
class SvgDefs : public SvgGroup {
public:
    explicit SvgDefs(const QString& tag = QStringLiteral("defs"));
    QString tag;
    QString tagName() const override { return tag; }
    SvgNodePtr clone() const override;
};

class SvgSymbol : public SvgGroup {
public:
    SvgSymbol();
    std::optional<QRectF> viewBox; // left, top, width, height
    std::optional<double> width;
    std::optional<double> height;
    SvgNodePtr clone() const override;
};

// Masks and clip paths (a clip path has inClipPath set in its paint).
class SvgMask : public SvgGroup {
public:
    SvgMask();
    std::optional<QRectF> maskBounds; // user space
    /// The content is drawn in the masked node's bounding box taken as the unit square
    /// (clipPathUnits or maskContentUnits of objectBoundingBox).
    bool contentInBoundingBox = false;
    SvgNodePtr clone() const override;

    /// What maps the content into user space over a node's bounding box: the identity for
    /// user-space content; none when the content is in bounding-box units and the box
    /// has no width or height (such content covers nothing).
    std::optional<MutableAffine> contentTransform(const std::optional<QRectF>& nodeBounds) const;
};

class SvgUse : public SvgInheritableAttributesNode {
public:
    SvgUse();
    std::optional<QString> childID;
    std::optional<double> width;
    std::optional<double> height;
    QString tagName() const override { return QStringLiteral("use"); }
    SvgNodePtr clone() const override;
};

// A node that produces one path.
class SvgPathMaker : public SvgInheritableAttributesNode {
public:
    using SvgInheritableAttributesNode::SvgInheritableAttributesNode;
};

class SvgPath : public SvgPathMaker {
public:
    SvgPath();
    explicit SvgPath(const QString& d);
    QString pathData;
    QString tagName() const override { return QStringLiteral("path"); }
    SvgNodePtr clone() const override;
};

class SvgRect : public SvgPathMaker {
public:
    SvgRect();
    double x = 0, y = 0, width = 0, height = 0, rx = 0, ry = 0;
    QString tagName() const override { return QStringLiteral("rect"); }
    SvgNodePtr clone() const override;
};

class SvgEllipse : public SvgPathMaker {
public:
    explicit SvgEllipse(const QString& tag = QStringLiteral("ellipse")); // or "circle"
    double cx = 0, cy = 0, rx = 0, ry = 0;
    QString tag;
    QString tagName() const override { return tag; }
    SvgNodePtr clone() const override;
};

class SvgPoly : public SvgPathMaker {
public:
    explicit SvgPoly(const QString& tag = QStringLiteral("polyline")); // "line", "polyline", "polygon"
    bool close = false;                                                // true for a polygon
    QList<QPointF> points;
    QString tag;
    QString tagName() const override { return tag; }
    SvgNodePtr clone() const override;
};

class SvgImage : public SvgInheritableAttributesNode {
public:
    SvgImage();
    QByteArray imageData; // encoded image bytes
    double x = 0, y = 0, width = 0, height = 0;
    QString tagName() const override { return QStringLiteral("image"); }
    SvgNodePtr clone() const override;
};

// ---------------------------------------------------------------------------------------------
// Text

class SvgTextSpanComponent {
public:
    enum class ComponentKind { Span, String };
    explicit SvgTextSpanComponent(ComponentKind k) : componentKind_(k) {}
    virtual ~SvgTextSpanComponent();
    ComponentKind componentKind() const { return componentKind_; }
    virtual std::shared_ptr<SvgTextSpanComponent> cloneComponent() const = 0;

private:
    ComponentKind componentKind_;
};
using SvgTextSpanComponentPtr = std::shared_ptr<SvgTextSpanComponent>;

class SvgTextSpan : public SvgInheritableTextAttributes, public SvgTextSpanComponent {
public:
    explicit SvgTextSpan(const QString& tag = QStringLiteral("tspan")); // or "text"
    std::optional<QList<double>> x, y, dx, dy;
    std::vector<SvgTextSpanComponentPtr> parts; // document order
    QString tag;
    QString tagName() const { return tag; }

    // Merges matching rules into this span, then into its nested spans.
    void applyStyles(const SvgStyleIndex& index, const WarnF& warn);
    // Into the nested spans only.
    void applyStylesToParts(const SvgStyleIndex& index, const WarnF& warn);

    std::shared_ptr<SvgTextSpan> clone() const;
    SvgTextSpanComponentPtr cloneComponent() const override { return clone(); }
};

class SvgTextSpanStringComponent : public SvgTextSpanComponent {
public:
    explicit SvgTextSpanStringComponent(const QString& t = QString())
        : SvgTextSpanComponent(ComponentKind::String), text(t) {}
    QString text; // white space already collapsed
    SvgTextSpanComponentPtr cloneComponent() const override;
};

// A text element. Its paint, text style and class are those of its root span.
class SvgText : public SvgInheritableAttributesNode {
public:
    explicit SvgText(WarnF warn = {});
    std::shared_ptr<SvgTextSpan> root; // tag "text", x = y = [0.0] unless given
    WarnF warn;                        // the warning function of its parse

    QString tagName() const override { return root->tagName(); }
    void applyStyles(const SvgStyleIndex& index, const WarnF& warn) override;
    SvgNodePtr clone() const override;

protected:
    SvgInheritableTextAttributes& attributeHolder() override { return *root; }
};

// ---------------------------------------------------------------------------------------------
// Gradients

// A gradient definition in the tree; paints nothing.
class SvgGradientNode : public SvgNode {
public:
    explicit SvgGradientNode(std::shared_ptr<SvgGradientColor> g, std::optional<QString> parentID = std::nullopt);
    std::shared_ptr<SvgGradientColor> gradient;
    std::optional<QString> parentID; // from href

    QString tagName() const override;
    void applyStyles(const SvgStyleIndex&, const WarnF&) override {}
    SvgNodePtr clone() const override;
};

// ---------------------------------------------------------------------------------------------
// Resolution

// A resolved node that draws a child through a mask; it takes over the child's id and export
// flag. Made by resolution, after style-sheet application.
class SvgMasked : public SvgInheritableAttributesNode {
public:
    SvgMasked(std::shared_ptr<SvgInheritableAttributesNode> child, std::shared_ptr<SvgMask> mask);
    std::shared_ptr<SvgInheritableAttributesNode> child;
    std::shared_ptr<SvgMask> mask;

    QString tagName() const override;
    void applyStyles(const SvgStyleIndex&, const WarnF&) override {}
    SvgNodePtr clone() const override;
};

// ---------------------------------------------------------------------------------------------
// Document

// One parsed document. The style sheet is shared between a document and its clones.
class SvgDOM {
public:
    std::shared_ptr<SvgRoot> root;
    std::shared_ptr<SvgStylesheet> stylesheet;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<SvgIdLookup> idLookup;
    bool built = false;

    /// The id map; computed from the tree (later ids winning) when absent, as in a clone.
    SvgIdLookup& ensureIdLookup();

    /// Every node of the tree that has an id, later ones winning.
    static SvgIdLookup computeIdLookup(const SvgRoot& root);

private:
    friend class SvgDOMManager;
    friend class SvgDOMTest;
    // A copy to build from: cloned tree, same style sheet and size, no id map. Throws
    // std::logic_error "Parse graph has already been built" once this copy was built.
    SvgDOM clone_() const;
};

// Casts to a node class. Returns null when the node is of another class.
template <typename T>
T* nodeAs(SvgNode* n) {
    return dynamic_cast<T*>(n);
}
template <typename T>
const T* nodeAs(const SvgNode* n) {
    return dynamic_cast<const T*>(n);
}

// Helpers: the inheritable-attributes part of a node (null for gradient nodes).
SvgInheritableAttributesNode* asAttributesNode(SvgNode* n);
const SvgInheritableAttributesNode* asAttributesNode(const SvgNode* n);

} // namespace tv
