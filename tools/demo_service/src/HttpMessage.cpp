/*
 * Looks up request headers and writes the text that precedes an answer's body; nothing here
 * touches a socket.
 */
#include "HttpMessage.h"

namespace tovika::demo {

std::optional<std::string_view> HttpRequest::header(std::string_view name) const {
    // The comparison is exact, so the name must be passed in lower case. The returned view points
    // into this request and lasts only as long as its headers stay unchanged.
    for (const auto& [key, value] : headers)
        if (key == name) return std::string_view(value);
    return std::nullopt;
}

std::string_view reasonPhrase(int status) {
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    // Keeps the status line complete for codes not listed above.
    default: return "Status";
    }
}

// The length is a parameter because a file answer's size does not show in the response's body
// string.
std::string responseHead(const HttpResponse& response, std::uint64_t bodyLength, bool keepAlive) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " ";
    head += reasonPhrase(response.status);
    head += "\r\n";
    if (!response.contentType.empty()) head += "Content-Type: " + response.contentType + "\r\n";
    // Written even for 0, so a client on a kept-alive connection knows where the answer ends.
    head += "Content-Length: " + std::to_string(bodyLength) + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    return head;
}

} // namespace tovika::demo
