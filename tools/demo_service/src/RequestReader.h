#pragma once

#include "HttpMessage.h"

#include <cstddef>
#include <string>

namespace tovika::demo {

/// Limits of what one request may bring; beyond them it is refused before it is read whole.
struct RequestLimits {
    std::size_t maxHeaderBytes = 16 * 1024; ///< request line and headers together
    std::size_t maxHeaderCount = 64;
    std::size_t maxBodyBytes = 4u << 20;
};

/// Reads requests from the bytes of one connection, as they arrive in any pieces.
/// A request counts only when its body arrived whole: a body cut off by the client is
/// never handed on.
class RequestReader {
public:
    enum class State : std::uint8_t { Waiting, Complete, Failed };

    explicit RequestReader(RequestLimits limits) : limits_(limits) {}

    /// Adds received bytes (none: look again at what is buffered) and says where the request stands.
    State feed(const char* data, std::size_t size);
    /// True once any byte of the current request arrived.
    bool started() const { return !buffer_.empty() || headersDone_; }
    /// True once the request line and headers are read.
    bool headersDone() const { return headersDone_; }
    /// True once, when the client asked to be told to send its body ("Expect: 100-continue").
    bool takeContinueRequest();
    /// The status to refuse a failed request with (400, 413, 415, 431, 501, 505).
    int failureStatus() const { return failure_; }
    /// Whether the client lets the connection stay open after this request.
    bool keepAlive() const { return keepAlive_; }
    /// Bytes held for the current request.
    std::size_t buffered() const { return buffer_.size(); }

    /// Hands over the complete request and gets ready for the next one on the connection.
    HttpRequest take();

private:
    State fail(int status);
    State parseHead(std::size_t headEnd);

    RequestLimits limits_;
    std::string buffer_;
    HttpRequest request_;
    bool headersDone_ = false;
    std::size_t scanned_ = 0; ///< bytes already searched for the end of the head
    std::size_t bodyStart_ = 0;
    std::size_t bodyLength_ = 0;
    bool continueAsked_ = false;
    bool keepAlive_ = true;
    int failure_ = 0;
};

} // namespace tovika::demo
