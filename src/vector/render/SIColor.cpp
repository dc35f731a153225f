/*
 * Compares and hashes colours and gradients by value, keeping the rule that equal values hash
 * equal. A colour combines its kind with its ARGB value or its gradient, and a gradient takes in
 * the colours of its stops, so both operations pass back and forth between the two types.
 */
#include "render/SIColor.h"

#include <cstring>

namespace tv {

std::size_t hashDouble(double d) {
    if (d == 0) d = 0; // -0 and 0 compare equal, so they must hash equal
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return std::hash<std::uint64_t>()(bits);
}

bool SIGradientColor::operator==(const SIGradientColor& o) const {
    return colors == o.colors && stops == o.stops && objectBoundingBox == o.objectBoundingBox &&
           spreadMethod == o.spreadMethod && transform == o.transform && radial == o.radial && x1 == o.x1 &&
           y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && cx == o.cx && cy == o.cy && fx == o.fx && fy == o.fy && r == o.r &&
           fr == o.fr;
}

// A field hashed here must also be compared in operator==, or equal gradients could hash apart;
// leaving one out would only cost extra collisions.
std::size_t SIGradientColor::hash() const {
    std::size_t h = radial ? 17 : 23;
    for (const auto& c : colors) h = hashMix(h, c.hash());
    for (double s : stops) h = hashMix(h, hashDouble(s));
    h = hashMix(h, objectBoundingBox);
    h = hashMix(h, std::size_t(spreadMethod));
    if (transform) h = hashMix(h, transform->hash());
    for (double v : {x1, y1, x2, y2, cx, cy, fx, fy, r, fr}) h = hashMix(h, hashDouble(v));
    return h;
}

SIColor SIColor::gradient(SIGradientColor g) {
    const Kind k = g.radial ? Kind::radialGradient : Kind::linearGradient;
    return SIColor(k, 0, std::make_shared<const SIGradientColor>(std::move(g)));
}

bool SIColor::operator==(const SIColor& o) const {
    if (kind_ != o.kind_) return false;
    if (kind_ == Kind::value) return argb_ == o.argb_;
    // Colours that share one gradient object are equal without a walk through its fields.
    if (isGradient()) return gradient_ == o.gradient_ || *gradient_ == *o.gradient_;
    return true;
}

std::size_t SIColor::hash() const {
    std::size_t h = std::size_t(kind_) * 31;
    if (kind_ == Kind::value) h = hashMix(h, argb_);
    if (isGradient()) h = hashMix(h, gradient_->hash());
    return h;
}

} // namespace tv
