#pragma once

// Colour values of the document model: the inherit, none and current-colour kinds, 32-bit
// ARGB values, references by id to gradient nodes, and gradients with their stops.

#include "syntax/Affine.h"
#include "syntax/SIEnums.h"
#include "syntax/Warn.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tv {

class SvgNode;
class SvgGradientColor;
using SvgIdLookup = QHash<QString, std::shared_ptr<SvgNode>>;

// A colour kind, held by value. The inherit, none and current kinds carry nothing; a value
// colour carries ARGB (alpha in the top byte); a reference carries the id of a gradient
// node; a gradient kind points at a (shared, mutable) SvgGradientColor.
class SvgColor {
public:
    enum class Kind : quint8 { Inherit, None, Current, Value, Reference, Gradient };

    SvgColor() = default; // the inherit kind

    static SvgColor inherit() { return SvgColor(); }
    static SvgColor none() { return SvgColor(Kind::None); }
    static SvgColor current() { return SvgColor(Kind::Current); }
    static SvgColor value(quint32 argb);
    /// A reference to a gradient node, with the colour to paint when that gradient is
    /// missing or has no stops (a none, current or value kind), if the value gave one.
    static SvgColor reference(const QString& id, const std::optional<SvgColor>& fallback = std::nullopt);
    static SvgColor gradient(std::shared_ptr<SvgGradientColor> g);

    Kind kind() const { return kind_; }
    bool isInherit() const { return kind_ == Kind::Inherit; }
    bool isNone() const { return kind_ == Kind::None; }
    bool isCurrent() const { return kind_ == Kind::Current; }
    bool isValue() const { return kind_ == Kind::Value; }
    bool isReference() const { return kind_ == Kind::Reference; }
    bool isGradient() const { return kind_ == Kind::Gradient; }

    quint32 argb() const { return argb_; }                                               // value kind
    const QString& referenceId() const { return ref_; }                                  // reference kind
    const std::shared_ptr<SvgGradientColor>& gradientColor() const { return gradient_; } // gradient kind
    /// The fallback colour of a reference, kept by the gradient it resolves to; or null.
    const SvgColor* fallback() const { return fallback_.get(); }

    // Inherit -> parent. Reference: without an id map, itself; with one, the gradient of the
    // gradient node under that id (keeping the fallback), else the fallback colour, or
    // without one a warning "Gradient <id> not found" and the value 00FFFFFF. Every other
    // kind -> itself.
    SvgColor orInherit(const SvgColor& parent, const SvgIdLookup* idLookup, const WarnF& warn) const;

    // Text form: "SvgValueColor(#aarrggbb)", "SvgColorReference(id)", "inherit", "none",
    // "currentColor", "SvgLinearGradientColor", "SvgRadialGradientColor".
    QString toString() const;

    // Kinds equal; values, reference ids equal; gradients the same object; fallbacks equal.
    bool operator==(const SvgColor& o) const;
    bool operator!=(const SvgColor& o) const { return !(*this == o); }

private:
    explicit SvgColor(Kind k) : kind_(k) {}

    Kind kind_ = Kind::Inherit;
    quint32 argb_ = 0;
    QString ref_;
    std::shared_ptr<SvgGradientColor> gradient_;
    std::shared_ptr<const SvgColor> fallback_;
};

// A gradient coordinate: a number, possibly a percentage.
struct SvgCoordinate {
    double value = 0.0;
    bool isPercent = false;
    bool operator==(const SvgCoordinate& o) const { return value == o.value && isPercent == o.isPercent; }
};

struct SvgGradientStop {
    double offset = 0.0;                  // 0..1
    SvgColor color = SvgColor::inherit(); // inherit, current or value kind
    int alpha = 255;                      // 0..255
};

// A gradient (linear or radial). Fields that are absent are read through the parent chain
// (effective values); the parent is set when the gradient's parent id is resolved. Gradient
// objects are shared between a document and its clones.
class SvgGradientColor : public std::enable_shared_from_this<SvgGradientColor> {
public:
    enum class Type { Linear, Radial };
    virtual ~SvgGradientColor();

    Type type() const { return type_; }

    std::optional<bool> objectBoundingBox;
    std::optional<QList<SvgGradientStop>> stops; // absent until the first stop is added
    std::optional<MutableAffine> transform;
    std::optional<SIGradientSpreadMethod> spreadMethod;

    void addStop(const SvgGradientStop& stop);

    std::shared_ptr<SvgGradientColor> parent() const { return parent_.lock(); }
    /// Links the parent; the values kept by settle() are dropped.
    void setParent(const std::shared_ptr<SvgGradientColor>& p) {
        parent_ = p;
        settled_.reset();
    }

    /// Reads every value this gradient takes through its chain once and keeps it, so
    /// that later reads need no walk: a chain of n links then costs n, not n squared.
    /// The parent must be settled before (or have no parent of its own). Resolution
    /// settles each linked gradient; values changed afterwards are seen again once
    /// the gradient is linked anew.
    void settle();

    struct Settled;
    /// The values kept by settle(), or null.
    const Settled* settled() const { return settled_.get(); }

    // Own value, else the parent chain's, else the default (true, no stops, no transform, pad).
    bool effectiveObjectBoundingBox() const;
    QList<SvgGradientStop> effectiveStops() const;
    std::optional<MutableAffine> effectiveTransform() const;
    SIGradientSpreadMethod effectiveSpreadMethod() const;

protected:
    explicit SvgGradientColor(Type t) : type_(t) {}
    SvgGradientColor(const SvgGradientColor&) = default;

    // Calls f on this gradient and then each ancestor (a loop in the chain ends the walk);
    // stops at the first gradient for which f returns true.
    template <typename F>
    void walkChain(F&& f) const;
    // The same, but only while the gradients are of this gradient's type.
    template <typename F>
    void walkSameTypeChain(F&& f) const;

public:
    /// The values of settle(): the common ones, then four coordinates of the gradient's
    /// type (x1, y1, x2, y2 or cx, cy, r and fx; fy and fr apart).
    struct Settled {
        bool objectBoundingBox = true;
        QList<SvgGradientStop> stops;
        std::optional<MutableAffine> transform;
        SIGradientSpreadMethod spreadMethod = SIGradientSpreadMethod::pad;
        std::optional<SvgCoordinate> coordinates[4];
        std::optional<SvgCoordinate> fy;
        std::optional<SvgCoordinate> fr;
    };

protected:
    // The type's own coordinates, in the order of Settled::coordinates.
    virtual void settleCoordinates(Settled& into) const = 0;

private:
    Type type_;
    std::weak_ptr<SvgGradientColor> parent_;
    std::shared_ptr<const Settled> settled_;
};

class SvgLinearGradientColor : public SvgGradientColor {
public:
    SvgLinearGradientColor() : SvgGradientColor(Type::Linear) {}

    std::optional<SvgCoordinate> x1, y1, x2, y2;

    // Defaults: x1 0, y1 0, x2 1, y2 0 (not percentages).
    SvgCoordinate effectiveX1() const;
    SvgCoordinate effectiveY1() const;
    SvgCoordinate effectiveX2() const;
    SvgCoordinate effectiveY2() const;

protected:
    void settleCoordinates(Settled& into) const override;

private:
    SvgCoordinate effective(std::optional<SvgCoordinate> SvgLinearGradientColor::*field, SvgCoordinate dflt) const;
};

class SvgRadialGradientColor : public SvgGradientColor {
public:
    SvgRadialGradientColor() : SvgGradientColor(Type::Radial) {}

    std::optional<SvgCoordinate> cx, cy, fx, fy, r, fr;

    // Defaults: cx 0.5, cy 0.5, r 0.5, fr 0; fx and fy have none.
    SvgCoordinate effectiveCx() const;
    SvgCoordinate effectiveCy() const;
    SvgCoordinate effectiveR() const;
    /// The focal circle's radius.
    SvgCoordinate effectiveFr() const;
    std::optional<SvgCoordinate> effectiveFx() const;
    std::optional<SvgCoordinate> effectiveFy() const;

protected:
    void settleCoordinates(Settled& into) const override;

private:
    std::optional<SvgCoordinate> effective(std::optional<SvgCoordinate> SvgRadialGradientColor::*field) const;
};

} // namespace tv
