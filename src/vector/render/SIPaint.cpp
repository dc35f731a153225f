/*
 * Hashes a paint by value, so equal paints get equal hashes.
 */
#include "render/SIPaint.h"

namespace tv {

std::size_t SIPaint::hash() const {
    std::size_t h = hashMix(fillColor.hash(), strokeColor.hash());
    h = hashMix(h, hashDouble(strokeWidth));
    h = hashMix(h, hashDouble(strokeMiterLimit));
    h = hashMix(h, std::size_t(strokeJoin) * 7 + std::size_t(strokeCap) * 3 + std::size_t(fillType));
    // An absent and an empty dash array hash alike; operator== still tells them apart.
    if (strokeDashArray)
        for (double d : *strokeDashArray) h = hashMix(h, hashDouble(d));
    if (strokeDashOffset) h = hashMix(h, hashDouble(*strokeDashOffset));
    return h;
}

} // namespace tv
