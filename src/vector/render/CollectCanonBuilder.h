/*
 * Gathers the gradient stops and coordinates of a document into the shared float table before the
 * render graph is built. The calls that carry a paint hand it to collect, which looks at its fill
 * and its stroke; the other build calls do nothing. The pass must end before the table's toList is
 * called, since a new value after that throws.
 */
#pragma once

#include "render/CanonicalizedData.h"
#include "render/SIBuilder.h"
#include "render/UIPathBuilder.h"

namespace tv::detail {

/// The collecting pass: does nothing but enter every number a gradient carries
/// into the float table; warnings are silent.
class CollectCanonBuilder final : public SIBuilder {
public:
    explicit CollectCanonBuilder(CanonicalizedData& data) : data_(data) {}

    const WarnF& warn() const override { return silent_; }
    void vector(std::optional<double>, std::optional<double>) override {}
    void init(const std::vector<SIImageData>&, const std::vector<QString>&, const std::vector<std::vector<double>>&,
              const std::vector<QStringList>&, const std::vector<double>&) override {}
    void endVector() override {}
    void group(const std::optional<Affine>&, std::optional<int>, SIBlendMode) override {}
    void endGroup() override {}
    void masked(const std::optional<QRectF>&, bool) override {}
    void maskedChild() override {}
    void endMasked() override {}
    void exportedID(int) override {}
    void endExportedID() override {}
    void path(const QString&, const SIPaint& paint) override { collect(paint); }
    // Null makes the caller skip the shape's geometry, which this pass has no use for.
    PathBuilder* startPath(const SIPaint& paint, const PathKey&) override {
        collect(paint);
        return nullptr;
    }
    void image(int) override {}
    void text() override {}
    void textSpan(int, int, int, const SITextAttributes&, const SIPaint& paint) override { collect(paint); }
    void textMultiSpanChunk(int, int, SITextAnchor) override {}
    void textEnd() override {}
    void traversalDone() {}

private:
    void collect(const SIPaint& p) {
        collect(p.fillColor);
        collect(p.strokeColor);
    }
    void collect(const SIColor& c) {
        const SIGradientColor* g = c.gradientData();
        if (!g) return;
        // The lookup is made for its side effect: a new value takes the next index. In an empty
        // table, stops 0 and 1 get indices 0 and 1.
        for (double s : g->stops) data_.floatValues[s];
        // All ten go in whatever the gradient's kind; an x1 of 0 finds the entry a stop of 0 made.
        const double coords[] = {g->x1, g->y1, g->x2, g->y2, g->cx, g->cy, g->fx, g->fy, g->r, g->fr};
        for (double v : coords) data_.floatValues[v];
    }
    CanonicalizedData& data_;
    WarnF silent_ = [](const QString&) {};
};

} // namespace tv::detail
