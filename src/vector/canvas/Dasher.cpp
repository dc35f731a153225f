#include "canvas/Dasher.h"

#include "canvas/PathMetrics.h"

#include <cmath>

namespace tv {

namespace {

// A pattern of tiny entries on a long contour would make millions of pieces; past
// this count the rest of the contour is drawn as its phase says, which no real
// picture reaches.
constexpr int kMaxPiecesPerContour = 100000;

} // namespace

std::vector<std::pair<double, double>> Dasher::intervals(double length, const std::vector<double>& dashes,
                                                         double offset) {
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
    for (int pieces = 0; pieces < kMaxPiecesPerContour; ++pieces) {
        const double end = start + dashes[idx] - off;
        off = 0;
        if (end >= length) break;
        if (on) out.emplace_back(start, end);
        on = !on;
        idx = (idx + 1) % dashes.size();
        start = end;
    }
    if (on && start < length) out.emplace_back(start, length);
    return out;
}

QPainterPath Dasher::dash(const QPainterPath& path, const std::vector<double>& dashes, double offset) {
    double sum = 0;
    for (double d : dashes) sum += d;
    if (dashes.empty() || !(sum > 0)) return path;
    QPainterPath out;
    const PathMetrics metrics(path);
    for (const auto& c : metrics.contours()) {
        for (const auto& [a, b] : intervals(c.length(), dashes, offset)) PathMetrics::extract(c, a, b, out);
    }
    return out;
}

} // namespace tv
