#pragma once

#include <vector>

#include "render/SITextSpan.h"

namespace tv {

/// Several runs laid end to end from (x, y), the whole anchored as one.
class SIMultiSpanChunk final : public SITextChunk {
public:
    SIMultiSpanChunk(double x, double y, SITextAnchor anchor, std::vector<std::shared_ptr<const SITextSpan>> spans);

    void paint(LayerCanvas& canvas, const QRectF& textBounds) const override;
    QRectF bounds() const override;

private:
    double x_, y_;
    SITextAnchor anchor_;
    std::vector<std::shared_ptr<const SITextSpan>> spans_;
    mutable std::optional<QRectF> bounds_;
};

} // namespace tv
