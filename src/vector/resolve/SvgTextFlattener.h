#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "document/SvgGraph.h"

namespace tv {

/// One run of a flattened text: characters sharing offsets, style and paint.
struct SvgFlatSpan {
    double dx = 0; ///< extra horizontal offset before the run
    double dy = 0; ///< vertical offset from the chunk's y
    SvgTextStyle style;
    std::shared_ptr<const SvgPaint> paint;
    QString text;
};

/// A chunk of a flattened text: it starts where a character has an absolute x.
struct SvgTextChunk {
    double x = 0, y = 0;
    std::vector<SvgFlatSpan> runs;
};

/// Flattens a text element with nested spans into chunks and runs.
class SvgTextFlattener {
public:
    static std::vector<SvgTextChunk> flatten(const SvgText& text);
};

} // namespace tv
