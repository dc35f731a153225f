#pragma once

#include "HttpMessage.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tovika::demo {

/// Answers that stream a file, with byte ranges.
class FileAnswer {
public:
    /// The answer for the file, or none when there is no such regular file. One range of
    /// a "Range: bytes=..." header is answered 206, a range starting past the end 416;
    /// several ranges, or a header that is not a byte range, get the whole file (200).
    static std::optional<HttpResponse> make(const std::filesystem::path& file, std::string_view type,
                                            std::optional<std::string_view> range);
};

} // namespace tovika::demo
