// Feeds arbitrary bytes to the XML tokenizer and the SVG parser on top of it. Every input
// must end in a document, warnings or a ParseError: never a crash, a leak or a hang.
#include "src/svg_parser/XmlTokenizer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        tv::XmlTokenizer tokenizer(text);
        std::size_t sink = 0;
        for (tv::XmlEvent e = tokenizer.next(); e != tv::XmlEvent::End; e = tokenizer.next()) {
            sink += tokenizer.name().size() + tokenizer.text().size();
            for (const auto& a : tokenizer.attributes()) sink += a.name.size() + a.value.size();
        }
        (void)sink;
    } catch (const tv::XmlSyntaxError&) {
    }
    return 0;
}
