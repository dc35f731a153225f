// Feeds arbitrary bytes to the XML tokenizer as a DOCTYPE's internal subset followed by
// a body that uses its entities (split at the first NUL, or in the middle). Expansion
// must end in events or an XmlSyntaxError, and what it produces must stay within the
// expansion bound: never a crash, a hang or memory growing with the nesting.
#include "parse/XmlTokenizer.h"

#include "HeapBound.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tvfuzz::InputHeap bound;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    std::size_t split = in.find('\0');
    if (split == std::string_view::npos) split = size / 2;
    const std::string doc = "<!DOCTYPE svg [" + std::string(in.substr(0, split)) + "]><svg a=\"&e;\">" +
                            std::string(in.substr(std::min(split + 1, size))) + "</svg>";
    std::size_t produced = 0;
    try {
        tv::XmlTokenizer t(doc);
        for (tv::XmlEvent e = t.next(); e != tv::XmlEvent::End; e = t.next()) {
            if (e == tv::XmlEvent::Text) produced += t.text().size();
            for (const auto& a : t.attributes()) produced += a.value.size();
        }
    } catch (const tv::XmlSyntaxError&) {}
    // Everything beyond the document's own bytes came from the bounded replacement text.
    if (produced > doc.size() + tv::XmlTokenizer::kMaxEntityExpansion) std::abort();
    return 0;
}
