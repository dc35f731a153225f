/*
 * Models inherited font sizes and weights as small shared objects that are evaluated late.
 * orInherit() binds a value to its parent: absolute values stay, inherit becomes the parent, and
 * relative ones turn into a node that points at its base. Nested relative values thus form a
 * chain, which toSI() reduces to a number or weight and equals() compares link by link. Binding an
 * already bound chain rewrites its innermost base in place, so holders of the same nodes see the
 * change.
 */
#include "document/SvgFont.h"

#include <QVarLengthArray>

#include <algorithm>

namespace tv {

namespace {
// Chains of bound relative kinds are as long as the nesting that made them; they are walked
// iteratively, and this bound ends a walk should a chain ever loop.
constexpr int kMaxChain = 1 << 20;
} // namespace

// ---------------------------------------------------------------------------------------------
// Font size

SvgFontSizePtr SvgFontSize::inherit() {
    // One shared object serves all callers. orInherit() writes to bound relative nodes alone, so
    // this one is not altered by it.
    static const SvgFontSizePtr c = std::make_shared<SvgFontSize>(Kind::Inherit, 0.0, nullptr);
    return c;
}

SvgFontSizePtr SvgFontSize::absolute(double size) {
    return std::make_shared<SvgFontSize>(Kind::Absolute, size, nullptr);
}

SvgFontSizePtr SvgFontSize::relative(double factor) {
    return std::make_shared<SvgFontSize>(Kind::Relative, factor, nullptr);
}

SvgFontSizePtr SvgFontSize::relativeDeferred(double factor, SvgFontSizePtr base) {
    // A null base becomes inherit, because the chain walks follow base_ without a null check.
    if (!base) base = inherit();
    return std::make_shared<SvgFontSize>(Kind::RelativeDeferred, factor, std::move(base));
}

SvgFontSizePtr SvgFontSize::orInherit(const SvgFontSizePtr& parent) {
    const SvgFontSizePtr p = parent ? parent : inherit();
    switch (kind_) {
    case Kind::Inherit: return p;
    case Kind::Absolute: return shared_from_this();
    // Nothing is multiplied yet: 1.5 bound to an absolute 20 keeps both parts, and toSI() later
    // gives 30.
    case Kind::Relative: return relativeDeferred(value_, p);
    case Kind::RelativeDeferred: {
        // The base of the last bound kind in the chain takes the parent; the others keep theirs.
        SvgFontSize* d = this;
        // Finds the innermost bound node. If its base is inherit, the parent takes that place; an
        // absolute base returns itself, so the chain is unchanged.
        for (int i = 0; i < kMaxChain && d->base_->kind_ == Kind::RelativeDeferred; ++i) d = d->base_.get();
        if (d->base_->kind_ != Kind::RelativeDeferred) d->base_ = d->base_->orInherit(p);
        return shared_from_this();
    }
    }
    return shared_from_this();
}

double SvgFontSize::toSI() const {
    double factor = 1.0;
    const SvgFontSize* s = this;
    if (s->kind_ == Kind::Relative) return s->value_ * 12.0;
    for (int i = 0; i < kMaxChain; ++i) {
        switch (s->kind_) {
        case Kind::Absolute: return factor * s->value_;
        case Kind::Inherit:
        case Kind::Relative: // an unbound relative base counts as 12
            return factor * 12.0;
        case Kind::RelativeDeferred:
            // Factors gather from the outside in: 1.5 over 0.8 over an absolute 10 gives 1.2 * 10
            // = 12. A chain ending in inherit uses 12 as its base size.
            factor *= s->value_;
            s = s->base_.get();
            break;
        }
    }
    return factor * 12.0;
}

// Compares structure, not the resulting size: a relative 2 and an absolute 24 both give 24 in
// toSI() but are unequal here. Chains that share a tail end early at the common node.
bool SvgFontSize::equals(const SvgFontSize& o) const {
    const SvgFontSize* a = this;
    const SvgFontSize* b = &o;
    for (int i = 0; i < kMaxChain; ++i) {
        if (a == b) return true;
        if (a->kind_ != b->kind_) return false;
        switch (a->kind_) {
        case Kind::Inherit: return true;
        case Kind::Absolute:
        case Kind::Relative: return a->value_ == b->value_;
        case Kind::RelativeDeferred:
            if (a->value_ != b->value_) return false;
            a = a->base_.get();
            b = b->base_.get();
            break;
        }
    }
    // Chains still undecided at the step limit count as different.
    return false;
}

// ---------------------------------------------------------------------------------------------
// Font weight

SvgFontWeightPtr SvgFontWeight::inherit() {
    static const SvgFontWeightPtr c = std::make_shared<SvgFontWeight>(Kind::Inherit, SIFontWeight::w400, 0, nullptr);
    return c;
}

SvgFontWeightPtr SvgFontWeight::absolute(SIFontWeight w) {
    return std::make_shared<SvgFontWeight>(Kind::Absolute, w, 0, nullptr);
}

SvgFontWeightPtr SvgFontWeight::bolder() {
    return std::make_shared<SvgFontWeight>(Kind::Bolder, SIFontWeight::w400, 1, nullptr);
}

SvgFontWeightPtr SvgFontWeight::lighter() {
    return std::make_shared<SvgFontWeight>(Kind::Lighter, SIFontWeight::w400, -1, nullptr);
}

SvgFontWeightPtr SvgFontWeight::delta(int d, SvgFontWeightPtr base) {
    if (!base) base = inherit();
    return std::make_shared<SvgFontWeight>(Kind::Delta, SIFontWeight::w400, d, std::move(base));
}

SvgFontWeightPtr SvgFontWeight::orInherit(const SvgFontWeightPtr& parent) {
    const SvgFontWeightPtr p = parent ? parent : inherit();
    switch (kind_) {
    case Kind::Inherit: return p;
    case Kind::Absolute: return shared_from_this();
    // Bolder and lighter become steps of +1 and -1 on the parent, left unevaluated so that
    // clamping can follow the nesting order.
    case Kind::Bolder: return delta(1, p);
    case Kind::Lighter: return delta(-1, p);
    case Kind::Delta: {
        SvgFontWeight* d = this;
        for (int i = 0; i < kMaxChain && d->base_->kind_ == Kind::Delta; ++i) d = d->base_.get();
        // The same rule as for sizes: the innermost base alone takes the parent, and the deltas
        // above it are kept.
        if (d->base_->kind_ != Kind::Delta) d->base_ = d->base_->orInherit(p);
        return shared_from_this();
    }
    }
    return shared_from_this();
}

SIFontWeight SvgFontWeight::toSI() const {
    // Deltas apply from the innermost base outwards, each clamped to w100..w900.
    QVarLengthArray<int, 16> deltas;
    const SvgFontWeight* w = this;
    int i = 0;
    while (w->kind_ == Kind::Delta && i++ < kMaxChain) {
        deltas.append(w->delta_);
        w = w->base_.get();
    }
    // A chain that does not end in an absolute weight starts from w400.
    int pos = w->kind_ == Kind::Absolute ? int(w->weight_) : int(SIFontWeight::w400);
    // Clamping at each step matters: from w900, +1 stays at w900 and an outer -1 then lands one
    // step below, whereas adding the deltas first would give w900 again. The loop runs backwards
    // because the outermost delta was stored first.
    for (qsizetype k = deltas.size() - 1; k >= 0; --k)
        pos = std::clamp(pos + deltas[k], int(SIFontWeight::w100), int(SIFontWeight::w900));
    return SIFontWeight(pos);
}

// Like the size comparison, this looks at how the weight is built, so a delta that evaluates to
// w500 differs from an absolute w500.
bool SvgFontWeight::equals(const SvgFontWeight& o) const {
    const SvgFontWeight* a = this;
    const SvgFontWeight* b = &o;
    for (int i = 0; i < kMaxChain; ++i) {
        if (a == b) return true;
        if (a->kind_ != b->kind_) return false;
        switch (a->kind_) {
        case Kind::Inherit:
        case Kind::Bolder:
        case Kind::Lighter: return true;
        case Kind::Absolute: return a->weight_ == b->weight_;
        case Kind::Delta:
            if (a->delta_ != b->delta_) return false;
            a = a->base_.get();
            b = b->base_.get();
            break;
        }
    }
    return false;
}

} // namespace tv
