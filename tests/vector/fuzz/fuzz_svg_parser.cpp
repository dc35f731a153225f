// Feeds arbitrary bytes to the SVG parser (and so to the XML tokenizer under it). Every
// input must end in a document with warnings or in a ParseError: never a crash, a leak,
// undefined behaviour or a hang.
#include "parse/SvgParser.h"
#include "syntax/ParseError.h"

#include "HeapBound.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tvfuzz::InputHeap bound;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t warnings = 0;
    tv::SvgParser parser([&warnings](const QString&) { ++warnings; },
                         {QString("a"), QRegularExpression("[a-z]+[0-9]")});
    try {
        parser.parseUtf8(text);
        // Walk the result so that dangling pointers in it would show.
        warnings += parser.svg->root->children.size() + static_cast<std::size_t>(parser.idLookup.size());
    } catch (const tv::ParseError&) {}
    return 0;
}
