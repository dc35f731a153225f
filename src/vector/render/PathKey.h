#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

#include "render/SIColor.h"

namespace tv {

/// The key under which a built path is kept: the path-data text of a path, or
/// the kind and geometry of a rectangle, ellipse or poly shape, so that equal
/// shapes share one platform path.
struct PathKey {
    enum class Kind : std::uint8_t { pathData, rect, circle, ellipse, line, polyline, polygon };
    Kind kind = Kind::pathData;
    QString data;
    std::vector<double> numbers;

    bool operator==(const PathKey& o) const = default;
};

struct PathKeyHash {
    std::size_t operator()(const PathKey& k) const {
        std::size_t h = hashMix(qHash(k.data), std::size_t(k.kind));
        for (double v : k.numbers) h = hashMix(h, hashDouble(v));
        return h;
    }
};

} // namespace tv
