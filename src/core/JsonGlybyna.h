// JsonGlybyna: "JSON depth", reading JSON from outside with its nesting bounded.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

/// True when no array or object in the JSON text nests deeper than `maxGlybyna` levels. One
/// pass over the bytes, strings skipped; says nothing of the text's other syntax.
bool glybynaJsonNeBilshe(std::string_view tekst, int maxGlybyna);

/// Parses JSON text whose nesting stays within `maxGlybyna`; a discarded value for text that
/// nests deeper or is not JSON. Deep values are refused before parsing: copying, comparing or
/// printing them would recurse once per level.
nlohmann::ordered_json rozibratyJsonObmezheno(std::string_view tekst, int maxGlybyna);
