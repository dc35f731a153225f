#include "canvas/Dasher.h"

#include "canvas/PathMetrics.h"

#include <algorithm>
#include <cmath>

namespace tv {

std::vector<std::pair<double, double>> Dasher::intervals(double length, const std::vector<double>& dashes,
                                                         double offset, std::size_t maxEntries, std::size_t* walked) {
    if (walked) *walked = 0;
    std::vector<std::pair<double, double>> out;
    double sum = 0;
    for (double d : dashes) {
        if (!std::isfinite(d) || d < 0) return {{0.0, length}};
        sum += d;
    }
    if (dashes.empty() || !(sum > 0)) return {{0.0, length}};
    double off = std::isfinite(offset) ? std::fmod(offset, sum) : 0.0;
    if (off < 0) off += sum;
    std::size_t idx = 0;
    bool on = true;
    while (off > dashes[idx]) {
        off -= dashes[idx];
        on = !on;
        idx = (idx + 1) % dashes.size();
    }
    double start = 0;
    // Past the cap the rest of the contour is drawn as its phase says, which no real
    // picture reaches.
    const std::size_t cap = std::min(maxEntries, kMaxPiecesPerContour);
    std::size_t pieces = 0;
    for (; pieces < cap; ++pieces) {
        const double end = start + dashes[idx] - off;
        off = 0;
        if (end >= length) break;
        if (on) out.emplace_back(start, end);
        on = !on;
        idx = (idx + 1) % dashes.size();
        start = end;
    }
    if (walked) *walked = pieces;
    if (on && start < length) out.emplace_back(start, length);
    return out;
}

QPainterPath Dasher::dash(const QPainterPath& path, const std::vector<double>& dashes, double offset,
                          std::size_t* budget, bool* cut) {
    double sum = 0;
    for (double d : dashes) sum += d;
    if (dashes.empty() || !(sum > 0)) return path;
    std::size_t ownBudget = kMaxPiecesPerPath;
    std::size_t& left = budget ? *budget : ownBudget;
    QPainterPath out;
    const PathMetrics metrics(path);
    for (const auto& c : metrics.contours()) {
        std::size_t walked = 0;
        const auto pieces = intervals(c.length(), dashes, offset, left, &walked);
        // The walk only reaches its cap when the contour went on past it.
        if (cut && walked == std::min(left, kMaxPiecesPerContour)) *cut = true;
        left -= std::min(left, walked);
        for (const auto& [a, b] : pieces) PathMetrics::extract(c, a, b, out);
    }
    return out;
}

} // namespace tv
