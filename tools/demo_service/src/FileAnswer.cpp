/*
 * Describes which bytes of a file an answer should carry, without reading the contents. make()
 * checks the file and passes a Range header to parseRange(), whose result selects a partial
 * answer, a 416 or, when there is no slice, the whole file.
 */
#include "FileAnswer.h"

#include <cctype>
#include <cstdint>

namespace tovika::demo {
namespace {

// Decimal digits only; a number too large for 64 bits counts as the largest, which is
// past the end of any file.
std::optional<std::uint64_t> number(std::string_view text) {
    // parseRange() relies on this to tell "-5" from "5-".
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, as the product could wrap: after 1844674407370955161 a 5
        // still fits, but a 6 gives the largest value.
        if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
        value = value * 10 + digit;
    }
    return value;
}

struct Slice {
    std::uint64_t first = 0;
    std::uint64_t last = 0; // inclusive
    // When set, first and last carry no meaning.
    bool unsatisfiable = false;
};

std::optional<Slice> parseRange(std::string_view header, std::uint64_t size) {
    constexpr std::string_view unit = "bytes=";
    if (header.substr(0, unit.size()) != unit) return std::nullopt;
    const std::string_view wanted = header.substr(unit.size());
    if (wanted.find(',') != std::string_view::npos) return std::nullopt;
    const std::size_t dash = wanted.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto from = number(wanted.substr(0, dash));
    const auto to = number(wanted.substr(dash + 1));
    if (!from) {
        // "-N": the last N bytes.
        if (!to) return std::nullopt;
        // Catching the empty file here keeps size - 1 below from wrapping.
        if (*to == 0 || size == 0) return Slice{0, 0, true};
        // For 1000 bytes, "-300" gives 700 to 999, and "-5000" gives the whole file.
        return Slice{*to >= size ? 0 : size - *to, size - 1, false};
    }
    // "5-" is an open end, but "5-x" makes the header ignored.
    if (dash + 1 < wanted.size() && !to) return std::nullopt;
    if (to && *to < *from) return std::nullopt;
    if (*from >= size) return Slice{0, 0, true};
    // An end past the file is cut: "900-5000" of 1000 bytes gives 900 to 999.
    return Slice{*from, to && *to < size ? *to : size - 1, false};
}

} // namespace

std::optional<HttpResponse> FileAnswer::make(const std::filesystem::path& file, std::string_view type,
                                             std::optional<std::string_view> range) {
    std::error_code error;
    // The error_code overloads report failure without throwing.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const std::uint64_t size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    HttpResponse response;
    response.contentType = type;
    response.headers.emplace_back("Accept-Ranges", "bytes");
    response.file = file;
    response.fileLength = size;
    if (const auto slice = range ? parseRange(*range, size) : std::nullopt) {
        if (slice->unsatisfiable) {
            // Drops the file and its length too, so the 416 has an empty body.
            response = {};
            response.status = 416;
            response.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
            return response;
        }
        response.status = 206;
        response.fileOffset = slice->first;
        // Both ends are inclusive: 700 to 999 is 300 bytes.
        response.fileLength = slice->last - slice->first + 1;
        response.headers.emplace_back("Content-Range", "bytes " + std::to_string(slice->first) + "-" +
                                                           std::to_string(slice->last) + "/" + std::to_string(size));
    }
    return response;
}

} // namespace tovika::demo
