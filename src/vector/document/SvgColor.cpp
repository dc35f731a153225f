/*
 * Builds and resolves paint values and works out what a gradient takes from its ancestors. A
 * reference colour becomes a gradient colour in orInherit() once an id map is given, or falls back
 * to a plain colour. A gradient's unset fields are found by walking its weakly held parents,
 * nearest value first, with coordinates taken from an unbroken run of the same type. settle()
 * stores the outcome of that walk, and the effective readers use the stored values when present.
 * Parents have to be settled before their children for each step to be a single merge.
 */
#include "document/SvgColor.h"

#include "document/SvgGraph.h"

namespace tv {

SvgColor SvgColor::value(quint32 argb) {
    SvgColor c(Kind::Value);
    c.argb_ = argb;
    return c;
}

// The fallback is copied to the heap because a colour cannot hold another by value; copies of the
// result share that constant object.
SvgColor SvgColor::reference(const QString& id, const std::optional<SvgColor>& fallback) {
    SvgColor c(Kind::Reference);
    c.ref_ = id;
    if (fallback) c.fallback_ = std::make_shared<const SvgColor>(*fallback);
    return c;
}

SvgColor SvgColor::gradient(std::shared_ptr<SvgGradientColor> g) {
    SvgColor c(Kind::Gradient);
    c.gradient_ = std::move(g);
    return c;
}

SvgColor SvgColor::orInherit(const SvgColor& parent, const SvgIdLookup* idLookup, const WarnF& warn) const {
    switch (kind_) {
    case Kind::Inherit: return parent;
    case Kind::Reference: {
        // Staying a reference lets a later call with a map still resolve it.
        if (!idLookup) return *this;
        const auto it = idLookup->constFind(ref_);
        // The node's kind is checked before the downcast below: an id may belong to a node of
        // another kind, and then the fallback path is taken.
        if (it != idLookup->constEnd() && it.value() && it.value()->kind() == SvgNode::Kind::GradientNode) {
            const auto& g = static_cast<const SvgGradientNode&>(*it.value()).gradient;
            if (g) {
                SvgColor c = SvgColor::gradient(g);
                // Kept because the gradient may turn out to have no stops, and the fallback is
                // then still needed.
                c.fallback_ = fallback_;
                return c;
            }
        }
        // A fallback is what the author asked for when the gradient is not there.
        if (fallback_) return *fallback_;
        if (warn) warn(QStringLiteral("Gradient ") + ref_ + QStringLiteral(" not found"));
        // White with alpha 0, so the missing gradient is transparent.
        return SvgColor::value(0x00FFFFFF);
    }
    default: return *this;
    }
}

QString SvgColor::toString() const {
    switch (kind_) {
    case Kind::Inherit: return QStringLiteral("inherit");
    case Kind::None: return QStringLiteral("none");
    case Kind::Current: return QStringLiteral("currentColor");
    // Padded to eight hex digits so that a low alpha stays visible: 0x00FFFFFF prints as
    // #00ffffff.
    case Kind::Value: return QStringLiteral("SvgValueColor(#%1)").arg(argb_, 8, 16, QLatin1Char('0'));
    case Kind::Reference: return QStringLiteral("SvgColorReference(") + ref_ + QLatin1Char(')');
    case Kind::Gradient:
        return gradient_ && gradient_->type() == SvgGradientColor::Type::Radial
                   ? QStringLiteral("SvgRadialGradientColor")
                   : QStringLiteral("SvgLinearGradientColor");
    }
    return QString();
}

bool SvgColor::operator==(const SvgColor& o) const {
    if (kind_ != o.kind_) return false;
    // Equal pointers, both null included, pass at once. Otherwise both must exist and match by
    // value, since equal fallbacks built separately are different objects.
    if (fallback_ != o.fallback_ && (!fallback_ || !o.fallback_ || *fallback_ != *o.fallback_)) return false;
    switch (kind_) {
    case Kind::Value: return argb_ == o.argb_;
    case Kind::Reference: return ref_ == o.ref_;
    // Compares identity, not content: two gradients with the same stops are unequal unless they
    // are one object.
    case Kind::Gradient: return gradient_ == o.gradient_;
    default: return true;
    }
}

// ---------------------------------------------------------------------------------------------
// Gradients

namespace {
// Parent chains are short; a chain that loops (which resolution prevents) ends here.
constexpr int kMaxGradientChain = 1000;
} // namespace

SvgGradientColor::~SvgGradientColor() = default;

void SvgGradientColor::addStop(const SvgGradientStop& stop) {
    // Once the list exists it replaces the parent's stops as a whole; the two are not merged.
    if (!stops) stops.emplace();
    stops->append(stop);
}

template <typename F>
void SvgGradientColor::walkChain(F&& f) const {
    // Parents are held weakly, so keep owns the ancestor being visited; without it g could dangle
    // during f.
    std::shared_ptr<const SvgGradientColor> keep;
    const SvgGradientColor* g = this;
    for (int i = 0; g && i < kMaxGradientChain; ++i) {
        if (f(*g)) return;
        keep = g->parent_.lock();
        // Catches a loop that returns to the starting gradient. One that closes further up the
        // chain is ended by the step limit.
        if (keep.get() == this) return;
        g = keep.get();
    }
}

template <typename F>
void SvgGradientColor::walkSameTypeChain(F&& f) const {
    // A gradient of another type reports true and so ends the walk. In a chain linear, radial,
    // linear, the first does not see the coordinates of the third.
    walkChain([&](const SvgGradientColor& g) { return g.type() != type_ || f(g); });
}

void SvgGradientColor::settle() {
    // Has to come first: the effective readers called below would otherwise return the old stored
    // values instead of walking the chain.
    settled_.reset();
    auto made = std::make_shared<Settled>();
    const auto parent = parent_.lock();
    const Settled* from = parent && parent.get() != this ? parent->settled() : nullptr;
    // A settled parent already holds the result of its whole chain, so merging with it alone is
    // enough. The local parent pointer keeps from alive until the end.
    if (from) {
        made->objectBoundingBox = objectBoundingBox.value_or(from->objectBoundingBox);
        made->stops = stops ? *stops : from->stops;
        // The nearest transform is taken whole, not multiplied with the parent's.
        made->transform = transform ? transform : from->transform;
        made->spreadMethod = spreadMethod.value_or(from->spreadMethod);
    } else {
        // An unsettled parent (a chain's top, or one resolution did not reach) is walked.
        made->objectBoundingBox = effectiveObjectBoundingBox();
        made->stops = effectiveStops();
        made->transform = effectiveTransform();
        made->spreadMethod = effectiveSpreadMethod();
    }
    // Runs while settled_ is still null, which makes its calls to effective() walk the chain.
    settleCoordinates(*made);
    // Coordinates come only from gradients of the same type.
    if (from && parent->type() == type_) {
        // Fills the gaps left by the gradient's own values. With a settled parent of the other
        // type this is skipped, the gaps stay empty and the readers supply the defaults.
        for (std::size_t i = 0; i < std::size(made->coordinates); ++i)
            if (!made->coordinates[i]) made->coordinates[i] = from->coordinates[i];
        if (!made->fy) made->fy = from->fy;
        if (!made->fr) made->fr = from->fr;
    }
    // Published last, when all values are in place.
    settled_ = std::move(made);
}

bool SvgGradientColor::effectiveObjectBoundingBox() const {
    if (settled_) return settled_->objectBoundingBox;
    bool r = true;
    walkChain([&](const SvgGradientColor& g) {
        if (!g.objectBoundingBox) return false;
        r = *g.objectBoundingBox;
        return true;
    });
    return r;
}

QList<SvgGradientStop> SvgGradientColor::effectiveStops() const {
    if (settled_) return settled_->stops;
    QList<SvgGradientStop> r;
    walkChain([&](const SvgGradientColor& g) {
        // A list that is present but empty also ends the walk and hides the ancestors' stops.
        if (!g.stops) return false;
        r = *g.stops;
        return true;
    });
    return r;
}

std::optional<MutableAffine> SvgGradientColor::effectiveTransform() const {
    if (settled_) return settled_->transform;
    std::optional<MutableAffine> r;
    walkChain([&](const SvgGradientColor& g) {
        if (!g.transform) return false;
        r = g.transform;
        return true;
    });
    return r;
}

SIGradientSpreadMethod SvgGradientColor::effectiveSpreadMethod() const {
    if (settled_) return settled_->spreadMethod;
    SIGradientSpreadMethod r = SIGradientSpreadMethod::pad;
    walkChain([&](const SvgGradientColor& g) {
        if (!g.spreadMethod) return false;
        r = *g.spreadMethod;
        return true;
    });
    return r;
}

SvgCoordinate SvgLinearGradientColor::effective(std::optional<SvgCoordinate> SvgLinearGradientColor::*field,
                                                SvgCoordinate dflt) const {
    // The member pointer is matched to its slot in Settled::coordinates, so this order must equal
    // the one in settleCoordinates(). An empty slot means that neither this gradient nor its
    // settled parent supplied a value, hence the default.
    if (const Settled* s = settled()) {
        std::optional<SvgCoordinate> SvgLinearGradientColor::*const fields[] = {
            &SvgLinearGradientColor::x1, &SvgLinearGradientColor::y1, &SvgLinearGradientColor::x2,
            &SvgLinearGradientColor::y2};
        for (std::size_t i = 0; i < 4; ++i)
            if (fields[i] == field) return s->coordinates[i].value_or(dflt);
    }
    SvgCoordinate r = dflt;
    walkSameTypeChain([&](const SvgGradientColor& g) {
        const auto& v = static_cast<const SvgLinearGradientColor&>(g).*field;
        if (!v) return false;
        r = *v;
        return true;
    });
    return r;
}

void SvgLinearGradientColor::settleCoordinates(Settled& into) const {
    // Own values only when the parent is settled (settle() adds its values); otherwise
    // the walk of the chain.
    const auto parent = this->parent();
    const bool walk = !(parent && parent->settled());
    std::optional<SvgCoordinate> SvgLinearGradientColor::*const fields[] = {
        &SvgLinearGradientColor::x1, &SvgLinearGradientColor::y1, &SvgLinearGradientColor::x2,
        &SvgLinearGradientColor::y2};
    // In the walk case the defaults are stored as values. A top gradient without x2 stores 1.0,
    // and a child that sets just x1 = 0.2 later receives that 1.0 from settle().
    const SvgCoordinate defaults[] = {{0.0, false}, {0.0, false}, {1.0, false}, {0.0, false}};
    for (std::size_t i = 0; i < 4; ++i)
        into.coordinates[i] = walk ? std::optional(effective(fields[i], defaults[i])) : this->*fields[i];
}

SvgCoordinate SvgLinearGradientColor::effectiveX1() const {
    return effective(&SvgLinearGradientColor::x1, {0.0, false});
}
SvgCoordinate SvgLinearGradientColor::effectiveY1() const {
    return effective(&SvgLinearGradientColor::y1, {0.0, false});
}
SvgCoordinate SvgLinearGradientColor::effectiveX2() const {
    return effective(&SvgLinearGradientColor::x2, {1.0, false});
}
SvgCoordinate SvgLinearGradientColor::effectiveY2() const {
    return effective(&SvgLinearGradientColor::y2, {0.0, false});
}

std::optional<SvgCoordinate>
SvgRadialGradientColor::effective(std::optional<SvgCoordinate> SvgRadialGradientColor::*field) const {
    // Returns an optional, unlike the linear version, so that a missing fx or fy can be told from
    // one that was set.
    if (const Settled* s = settled()) {
        std::optional<SvgCoordinate> SvgRadialGradientColor::*const fields[] = {
            &SvgRadialGradientColor::cx, &SvgRadialGradientColor::cy, &SvgRadialGradientColor::r,
            &SvgRadialGradientColor::fx};
        for (std::size_t i = 0; i < 4; ++i)
            if (fields[i] == field) return s->coordinates[i];
        // The four indexed fields are ruled out by now, which leaves fr and fy.
        return field == &SvgRadialGradientColor::fr ? s->fr : s->fy;
    }
    std::optional<SvgCoordinate> r;
    walkSameTypeChain([&](const SvgGradientColor& g) {
        const auto& v = static_cast<const SvgRadialGradientColor&>(g).*field;
        if (!v) return false;
        r = v;
        return true;
    });
    return r;
}

void SvgRadialGradientColor::settleCoordinates(Settled& into) const {
    const auto parent = this->parent();
    const bool walk = !(parent && parent->settled());
    std::optional<SvgCoordinate> SvgRadialGradientColor::*const fields[] = {
        &SvgRadialGradientColor::cx, &SvgRadialGradientColor::cy, &SvgRadialGradientColor::r,
        &SvgRadialGradientColor::fx};
    // Unlike the linear gradient, no defaults are stored: an absent cx stays empty through the
    // chain and effectiveCx() turns it into 0.5 when read.
    for (std::size_t i = 0; i < 4; ++i) into.coordinates[i] = walk ? effective(fields[i]) : this->*fields[i];
    into.fy = walk ? effective(&SvgRadialGradientColor::fy) : fy;
    into.fr = walk ? effective(&SvgRadialGradientColor::fr) : fr;
}

SvgCoordinate SvgRadialGradientColor::effectiveCx() const {
    return effective(&SvgRadialGradientColor::cx).value_or(SvgCoordinate{0.5, false});
}
SvgCoordinate SvgRadialGradientColor::effectiveCy() const {
    return effective(&SvgRadialGradientColor::cy).value_or(SvgCoordinate{0.5, false});
}
SvgCoordinate SvgRadialGradientColor::effectiveR() const {
    return effective(&SvgRadialGradientColor::r).value_or(SvgCoordinate{0.5, false});
}
SvgCoordinate SvgRadialGradientColor::effectiveFr() const {
    return effective(&SvgRadialGradientColor::fr).value_or(SvgCoordinate{0.0, false});
}
// Left empty when no gradient of the chain sets it, so the caller has to choose the focal point;
// the same holds for fy.
std::optional<SvgCoordinate> SvgRadialGradientColor::effectiveFx() const {
    return effective(&SvgRadialGradientColor::fx);
}
std::optional<SvgCoordinate> SvgRadialGradientColor::effectiveFy() const {
    return effective(&SvgRadialGradientColor::fy);
}

} // namespace tv
