#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovika::demo {

/// One complete HTTP request as the server read it: the body is always whole.
struct HttpRequest {
    std::string method;
    std::string path;                                         ///< the target up to "?", not decoded
    std::string query;                                        ///< after "?", not decoded
    std::vector<std::pair<std::string, std::string>> headers; ///< names in lower case
    std::string body;
    std::string peer; ///< the client's address, e.g. "127.0.0.1"

    /// The first header of that (lower-case) name.
    std::optional<std::string_view> header(std::string_view name) const;
};

/// The answer to one request. A file answer streams a slice of the file instead of `body`.
struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; ///< extra headers
    std::filesystem::path file;                               ///< when not empty, the body comes from here
    std::uint64_t fileOffset = 0;
    std::uint64_t fileLength = 0;
    /// The answer is held back until then (a throttled sign-in); no worker waits meanwhile.
    std::chrono::steady_clock::time_point notBefore{};
    bool close = false;
    bool headOnly = false; ///< an answer to HEAD: the headers of the full answer, no body
    std::string login;     ///< for the log line only
};

/// The reason phrase of a status code.
std::string_view reasonPhrase(int status);

/// The status line and headers of an answer, ending with the empty line.
std::string responseHead(const HttpResponse& response, std::uint64_t bodyLength, bool keepAlive);

} // namespace tovika::demo
