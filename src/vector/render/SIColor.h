#pragma once

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "syntax/Affine.h"
#include "syntax/SIEnums.h"

namespace tv {

class SIColor;

/// The gradient part of a linear or radial gradient colour of the render graph.
struct SIGradientColor {
    std::vector<SIColor> colors; ///< one per stop
    std::vector<double> stops;   ///< offsets 0..1
    bool objectBoundingBox = true;
    SIGradientSpreadMethod spreadMethod = SIGradientSpreadMethod::pad;
    std::optional<Affine> transform;
    bool radial = false;
    double x1 = 0, y1 = 0, x2 = 1, y2 = 0;                  ///< linear
    double cx = 0.5, cy = 0.5, fx = 0.5, fy = 0.5, r = 0.5; ///< radial
    double fr = 0;                                          ///< radial: the focal circle's radius

    bool operator==(const SIGradientColor& o) const;
    std::size_t hash() const;
};

/// A colour of the render graph: a 32-bit ARGB value, none, the current colour, or
/// a linear or radial gradient. A cheap value; gradients are shared.
class SIColor {
public:
    enum class Kind : std::uint8_t { value, none, current, linearGradient, radialGradient };

    static SIColor value(quint32 argb) { return SIColor(Kind::value, argb, nullptr); }
    static SIColor none() { return SIColor(Kind::none, 0, nullptr); }
    static SIColor current() { return SIColor(Kind::current, 0, nullptr); }
    static SIColor gradient(SIGradientColor g);

    Kind kind() const { return kind_; }
    quint32 argb() const { return argb_; }
    /// The gradient, for the two gradient kinds; null otherwise.
    const SIGradientColor* gradientData() const { return gradient_.get(); }
    bool isGradient() const { return kind_ == Kind::linearGradient || kind_ == Kind::radialGradient; }

    bool operator==(const SIColor& o) const;
    std::size_t hash() const;

private:
    SIColor(Kind k, quint32 argb, std::shared_ptr<const SIGradientColor> g)
        : kind_(k), argb_(argb), gradient_(std::move(g)) {}
    Kind kind_;
    quint32 argb_;
    std::shared_ptr<const SIGradientColor> gradient_;
};

/// Visits a colour with one handler per kind.
template <typename R>
struct SIColorVisitor {
    std::function<R(quint32)> value;
    std::function<R()> none;
    std::function<R()> current;
    std::function<R(const SIGradientColor&)> linearGradient;
    std::function<R(const SIGradientColor&)> radialGradient;

    R visit(const SIColor& c) const {
        switch (c.kind()) {
        case SIColor::Kind::value: return value(c.argb());
        case SIColor::Kind::none: return none();
        case SIColor::Kind::current: return current();
        case SIColor::Kind::linearGradient: return linearGradient(*c.gradientData());
        case SIColor::Kind::radialGradient: return radialGradient(*c.gradientData());
        }
        return none();
    }
};

/// Mixes a value into a running hash.
inline std::size_t hashMix(std::size_t seed, std::size_t v) {
    return seed ^ (v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
std::size_t hashDouble(double d);

} // namespace tv
