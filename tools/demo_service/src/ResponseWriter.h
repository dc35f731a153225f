#pragma once

#include "HttpMessage.h"

#include <cstdint>
#include <string>

namespace tovika::demo {

/// Sends one answer on a non-blocking socket, as far as the socket takes it each time.
/// A small answer leaves in one write, head and body together; a file is read in chunks,
/// so a large archive never sits in memory whole.
class ResponseWriter {
public:
    enum class Progress : std::uint8_t { Again, Finished, Failed };

    ResponseWriter() = default;
    ~ResponseWriter();
    ResponseWriter(const ResponseWriter&) = delete;
    ResponseWriter& operator=(const ResponseWriter&) = delete;

    /// Prepares the answer; false when its file cannot be opened.
    bool start(const HttpResponse& response, bool keepAlive);
    /// Sends what the socket takes; Again when it is full (wait for it to be writable).
    /// `sentSome` tells whether any byte left.
    Progress send(int fd, bool& sentSome);

private:
    bool refill();
    void reset();

    std::string out_;
    std::size_t outPos_ = 0;
    int file_ = -1;
    std::uint64_t fileNext_ = 0;
    std::uint64_t fileLeft_ = 0;
};

} // namespace tovika::demo
