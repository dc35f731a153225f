#pragma once

#include <QFont>
#include <QPainterPath>
#include <cstddef>
#include <vector>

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

    /// A stretch of the run drawn from outlines of its own: a long run is cut into
    /// pieces (at spaces where it can be), so that only the pieces that reach the canvas
    /// are outlined and a run of a hundred thousand letters does not hold them all.
    struct Piece {
        qsizetype from = 0, length = 0;
        double x = 0, width = 0; // from the run's left edge, at the run's size
    };
    /// The most characters in one piece.
    static constexpr qsizetype kPieceLength = 256;
    /// Bytes of outlines kept for later pictures, and of single glyph outlines.
    static constexpr std::size_t kOutlineCacheBytes = 48u << 20;
    static constexpr std::size_t kGlyphCacheBytes = 16u << 20;

    /// The run's metrics at its size, kept by the run.
    struct Layout {
        double width = 0, baseline = 0, height = 0;
        std::vector<Piece> pieces;
    };
    /// Glyph outlines at the run's size, top-left at (0, 0); shared by every run of
    /// equal text and style through a bounded cache, never kept by the run itself, so
    /// that a picture of many texts holds metrics, not outlines.
    struct Outlines {
        QPainterPath outline; // glyphs with the decoration
        QPainterPath glyphsOnly;
        /// The memory both hold once drawn, which bounds the cache they live in.
        std::size_t bytes = 0;
    };

private:
    const Layout& layout() const;
    static std::shared_ptr<const Outlines> outlinesOf(const QString& text, const SITextAttributes& attributes);
    static std::shared_ptr<const Outlines> makeOutlines(const QString& text, const SITextAttributes& attributes);
    void paintPiece(QPainter& p, const Piece& piece, const QRectF& textBounds, bool once) const;
    QPointF origin() const;

    double x_, y_;
    QString text_;
    SITextAttributes attributes_;
    SIPaint paint_;
    mutable std::shared_ptr<const Layout> layout_;
};

} // namespace tv
