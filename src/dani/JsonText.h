// JsonText: the text form of JSON values.
#pragma once

#include <QString>
#include <nlohmann/json.hpp>

/// A JSON value's usual text form, as the service's fields are "taken as text": a string is
/// itself, null is "null", an integer its decimal digits, a real its shortest form with a
/// fractional part (2.0), anything else its compact JSON.
QString tekstZJson(const nlohmann::ordered_json& v);

/// A real in its usual text form with a fractional part: 2 gives "2.0", 2.5 gives "2.5".
QString tekstDijsnogo(double v);
