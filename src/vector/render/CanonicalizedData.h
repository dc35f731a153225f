#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "render/SIImage.h"

namespace tv {

/// A growing map from value to index: a value's index is the map's size when the
/// value is first seen. toList fixes the map; afterwards only lookups succeed.
template <typename T, typename Hash, typename Eq = std::equal_to<T>>
class CMap {
public:
    int operator[](const T& v) {
        auto it = index_.find(v);
        if (it != index_.end()) return it->second;
        if (!growing_) throw std::logic_error("internal error - not growing");
        const int i = int(index_.size());
        index_.emplace(v, i);
        return i;
    }
    std::vector<T> toList() {
        growing_ = false;
        std::vector<T> out(index_.size());
        for (const auto& [v, i] : index_) out[std::size_t(i)] = v;
        return out;
    }
    std::size_t size() const { return index_.size(); }

private:
    std::unordered_map<T, int, Hash, Eq> index_;
    bool growing_ = true;
};

struct ImageDataHash {
    std::size_t operator()(const SIImageData& d) const { return d.hash(); }
};
struct QStringHasher {
    std::size_t operator()(const QString& s) const { return qHash(s); }
};
struct QStringListHasher {
    std::size_t operator()(const QStringList& l) const {
        std::size_t h = 0;
        for (const auto& s : l) h = hashMix(h, qHash(s));
        return h;
    }
};
struct DoubleHasher {
    std::size_t operator()(double d) const { return hashDouble(d); }
};
// NaN must find itself again, or a lookup after the table is fixed would fail.
struct DoubleEq {
    bool operator()(double a, double b) const { return a == b || (a != a && b != b); }
};

/// The shared tables filled by the collecting pass and read by the building pass.
struct CanonicalizedData {
    CMap<SIImageData, ImageDataHash> images;
    CMap<QString, QStringHasher> strings;
    CMap<QStringList, QStringListHasher> stringLists;
    CMap<double, DoubleHasher, DoubleEq> floatValues;
};

} // namespace tv
