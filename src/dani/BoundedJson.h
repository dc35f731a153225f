// BoundedJson: reading a service answer as JSON within fixed bounds.
#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

/// How much an answer may hold. A real answer of the service is a few levels deep and well
/// below these; anything beyond them is an attack or a fault, and is refused before it can
/// take the stack (deep nesting) or the time of the UI thread (millions of members).
struct JsonMezhi {
    int maxGlybyna = 64;                ///< containers nested in each other
    std::size_t maxZnachen = 4'000'000; ///< values of every kind in the whole document
    std::size_t maxChleniv = 1'000'000; ///< members of one object or items of one array
};

/// Parses UTF-8 JSON within the bounds, in time linear in its length. Objects keep their
/// members in the order of the text; of members with the same name the first one counts, so
/// a later duplicate can never replace what was already read. Fails with what was wrong.
Result<nlohmann::ordered_json> chytatyJson(std::string_view tekst, const JsonMezhi& mezhi = {});

/// The document, or null when it is not JSON within the bounds.
nlohmann::ordered_json jsonAboNull(std::string_view tekst, const JsonMezhi& mezhi = {});

/// The same, on a worker thread when the text is long enough to be felt on the UI thread.
QCoro::Task<Result<nlohmann::ordered_json>> chytatyJsonFonom(QByteArray tekst, JsonMezhi mezhi = {});
