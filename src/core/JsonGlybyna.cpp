// JsonGlybyna: "JSON depth", reading JSON from outside with its nesting bounded.
#include "core/JsonGlybyna.h"

bool glybynaJsonNeBilshe(std::string_view tekst, int maxGlybyna) {
    int glybyna = 0;
    bool uRyadku = false;
    for (std::size_t i = 0; i < tekst.size(); ++i) {
        const char c = tekst[i];
        if (uRyadku) {
            if (c == '\\') {
                ++i; // the escaped character can't end the string
            } else if (c == '"') {
                uRyadku = false;
            }
            continue;
        }
        switch (c) {
        case '"': uRyadku = true; break;
        case '[':
        case '{':
            // With a limit of 2, "[[1]]" passes and "[[[" is refused at its third bracket; a limit
            // of 0 admits no array or object.
            if (++glybyna > maxGlybyna) return false;
            break;
        case ']':
        // A stray closer can take the count below zero, but the parser then rejects the text at
        // that closer.
        case '}': --glybyna; break;
        default: break;
        }
    }
    return true;
}

nlohmann::ordered_json rozibratyJsonObmezheno(std::string_view tekst, int maxGlybyna) {
    if (!glybynaJsonNeBilshe(tekst, maxGlybyna))
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    // No callback and no exceptions: malformed text gives the same discarded value as text nested
    // too deep.
    return nlohmann::ordered_json::parse(tekst.begin(), tekst.end(), nullptr, false);
}
