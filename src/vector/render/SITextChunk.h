#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "syntax/SIEnums.h"

namespace tv {

class LayerCanvas;

/// Font and placement attributes of one text run.
struct SITextAttributes {
    std::optional<QStringList> fontFamily;
    SITextAnchor textAnchor = SITextAnchor::start;
    SIFontStyle fontStyle = SIFontStyle::normal;
    SIFontWeight fontWeight = SIFontWeight::w400;
    double fontSize = 12;
    SITextDecoration textDecoration = SITextDecoration::none;
    bool operator==(const SITextAttributes& o) const = default;
};

/// A piece of an SIText that is placed on its own: one run, or several runs laid
/// end to end.
class SITextChunk {
public:
    virtual ~SITextChunk() = default;
    /// textBounds: the whole text's bounds, the object bounding box of gradients.
    virtual void paint(LayerCanvas& canvas, const QRectF& textBounds) const = 0;
    virtual QRectF bounds() const = 0;
};

using SITextChunkPtr = std::shared_ptr<const SITextChunk>;

} // namespace tv
