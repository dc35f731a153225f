#pragma once

#include <QFont>
#include <QPainterPath>

#include "render/SIPaint.h"
#include "render/SITextChunk.h"

namespace tv {

/// One run of text drawn on one line with one style and paint; (x, y) is the anchor
/// point on the baseline.
class SITextSpan final : public SITextChunk {
public:
    SITextSpan(double x, double y, QString text, SITextAttributes attributes, SIPaint paint);

    const QString& text() const { return text_; }
    const SITextAttributes& attributes() const { return attributes_; }
    const SIPaint& paintSpec() const { return paint_; }

    void paint(LayerCanvas& canvas, const QRectF& textBounds) const override;
    /// (x + offset, y − baseline, width, line height), computed once.
    QRectF bounds() const override;

    /// Glyph outlines at the run's size; shared by every run of equal text and style.
    struct Layout {
        double width = 0, baseline = 0, height = 0;
        QPainterPath outline; // glyphs with the decoration, top-left at (0, 0)
        QPainterPath glyphsOnly;
    };

private:
    const Layout& layout() const;
    QPointF origin() const;

    double x_, y_;
    QString text_;
    SITextAttributes attributes_;
    SIPaint paint_;
    mutable std::shared_ptr<const Layout> layout_;
};

} // namespace tv
