/*
 * Sends one HTTP answer over a non-blocking socket, with the body taken from memory or streamed
 * from a file in chunks. start() fills out_ with the head and the first data; send() is called
 * again after Again, resumes at outPos_ and refills out_ once it is drained. reset() releases the
 * open file and the buffer on finish, restart or destruction.
 */
#include "ResponseWriter.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tovika::demo {
namespace {

constexpr std::size_t chunkBytes = 64 * 1024;

} // namespace

ResponseWriter::~ResponseWriter() {
    reset();
}

void ResponseWriter::reset() {
    if (file_ >= 0) ::close(file_);
    file_ = -1;
    fileLeft_ = 0;
    out_.clear();
    out_.shrink_to_fit();
    outPos_ = 0;
}

bool ResponseWriter::start(const HttpResponse& response, bool keepAlive) {
    reset();
    const bool hasFile = !response.file.empty();
    out_ = responseHead(response, hasFile ? response.fileLength : response.body.size(), keepAlive);
    if (response.headOnly) return true;
    if (!hasFile) {
        // Head and body in one buffer, so that the answer leaves in one write.
        out_ += response.body;
        return true;
    }
    file_ = ::open(response.file.c_str(), O_RDONLY | O_CLOEXEC);
    if (file_ < 0) return false;
    fileNext_ = response.fileOffset;
    fileLeft_ = response.fileLength;
    // The first chunk goes with the head.
    return refill();
}

// Appends at most one chunk: with full reads, 150000 bytes of a file go out as 65536, 65536 and
// 18928. After a shorter read the buffer is trimmed to what came, and the next call continues from
// fileNext_.
bool ResponseWriter::refill() {
    if (fileLeft_ == 0) return true;
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(fileLeft_, chunkBytes));
    const std::size_t start = out_.size();
    out_.resize(start + want);
    const ssize_t got = ::pread(file_, out_.data() + start, want, static_cast<off_t>(fileNext_));
    if (got <= 0) {
        // The file shrank under us: the promised length cannot be kept.
        out_.resize(start);
        return false;
    }
    out_.resize(start + static_cast<std::size_t>(got));
    fileNext_ += static_cast<std::uint64_t>(got);
    fileLeft_ -= static_cast<std::uint64_t>(got);
    return true;
}

ResponseWriter::Progress ResponseWriter::send(int fd, bool& sentSome) {
    sentSome = false;
    for (;;) {
        if (outPos_ == out_.size()) {
            out_.clear();
            outPos_ = 0;
            if (!refill()) return Progress::Failed;
            // Still empty after a successful refill() means that fileLeft_ is zero, because a read
            // that brings nothing counts as a failure.
            if (out_.empty()) {
                reset();
                return Progress::Finished;
            }
        }
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
        // which by default ends the process.
        const ssize_t sent = ::send(fd, out_.data() + outPos_, out_.size() - outPos_, MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Progress::Again;
        if (sent <= 0) return Progress::Failed;
        outPos_ += static_cast<std::size_t>(sent);
        sentSome = true;
    }
}

} // namespace tovika::demo
