#pragma once

// Font-size and font-weight kinds of the document model. The relative kinds bind to a base
// when inherited; a bound (deferred) kind has its base replaced in place when it is inherited
// again, which is why these are reference objects held through shared pointers.

#include "syntax/SIEnums.h"

#include <memory>

namespace tv {

class SvgFontSize;
class SvgFontWeight;
using SvgFontSizePtr = std::shared_ptr<SvgFontSize>;
using SvgFontWeightPtr = std::shared_ptr<SvgFontWeight>;

class SvgFontSize : public std::enable_shared_from_this<SvgFontSize> {
public:
    enum class Kind { Inherit, Absolute, Relative, RelativeDeferred };

    static SvgFontSizePtr inherit(); // one shared constant
    static SvgFontSizePtr absolute(double size);
    static SvgFontSizePtr relative(double factor); // "larger" 1.2, "smaller" 1/1.2
    static SvgFontSizePtr relativeDeferred(double factor, SvgFontSizePtr base);

    static constexpr double larger = 1.2;
    static constexpr double smaller = 0.8333333333333334;

    Kind kind() const { return kind_; }
    // The size (absolute) or the factor (relative kinds).
    double value() const { return value_; }
    const SvgFontSizePtr& base() const { return base_; }

    // Inherit -> parent; absolute -> itself; relative -> a new deferred (factor, parent);
    // deferred -> its base replaced, in place, by the base's orInherit(parent); itself.
    SvgFontSizePtr orInherit(const SvgFontSizePtr& parent);

    // Absolute -> size; inherit -> 12; deferred -> factor x the base's size, where an inherit
    // or unbound relative base counts as 12.
    double toSI() const;

    // Same kind and numbers, bases compared the same way.
    bool equals(const SvgFontSize& o) const;

    SvgFontSize(Kind k, double v, SvgFontSizePtr base) : kind_(k), value_(v), base_(std::move(base)) {}

private:
    Kind kind_;
    double value_;
    SvgFontSizePtr base_;
};

class SvgFontWeight : public std::enable_shared_from_this<SvgFontWeight> {
public:
    enum class Kind { Inherit, Absolute, Bolder, Lighter, Delta };

    static SvgFontWeightPtr inherit(); // one shared constant
    static SvgFontWeightPtr absolute(SIFontWeight w);
    static SvgFontWeightPtr bolder();
    static SvgFontWeightPtr lighter();
    static SvgFontWeightPtr delta(int delta, SvgFontWeightPtr base);

    Kind kind() const { return kind_; }
    SIFontWeight weight() const { return weight_; } // absolute kind
    int delta() const { return delta_; }            // delta kind: +1 or -1
    const SvgFontWeightPtr& base() const { return base_; }

    // Inherit -> parent; absolute -> itself; bolder -> delta(+1, parent); lighter ->
    // delta(-1, parent); delta -> its base replaced in place by the base's orInherit(parent).
    SvgFontWeightPtr orInherit(const SvgFontWeightPtr& parent);

    // Inherit -> w400; absolute -> its weight; delta -> base's position plus delta, clamped.
    SIFontWeight toSI() const;

    bool equals(const SvgFontWeight& o) const;

    SvgFontWeight(Kind k, SIFontWeight w, int d, SvgFontWeightPtr base)
        : kind_(k), weight_(w), delta_(d), base_(std::move(base)) {}

private:
    Kind kind_;
    SIFontWeight weight_;
    int delta_;
    SvgFontWeightPtr base_;
};

} // namespace tv
