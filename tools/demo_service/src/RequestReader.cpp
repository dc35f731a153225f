/*
 * Cuts the byte stream of one connection into HTTP requests. feed() collects bytes in one buffer,
 * finds the blank line that ends the head, has parseHead() check it and set the body's length,
 * then waits until that many bytes follow. After Complete, take() moves the request out and keeps
 * surplus bytes for the next one. A failure is final: the status stays set and later bytes are
 * ignored.
 */
#include "RequestReader.h"

#include <algorithm>
#include <cctype>

namespace tovika::demo {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Spaces and control characters fail, so parseHead() answers 400 to "Host : x" and to a
// continuation line that starts with a space.
bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c > 0x20 && c < 0x7f && c != ':' && c != '(' && c != ')' && c != ',' && c != ';';
    });
}

} // namespace

RequestReader::State RequestReader::fail(int status) {
    failure_ = status;
    keepAlive_ = false;
    return State::Failed;
}

RequestReader::State RequestReader::feed(const char* data, std::size_t size) {
    if (failure_) return State::Failed;
    if (size) buffer_.append(data, size);
    if (!headersDone_) {
        // Searching on from where the last look ended keeps a head sent byte by byte linear.
        const std::size_t end = buffer_.find("\r\n\r\n", scanned_ > 3 ? scanned_ - 3 : 0);
        // The next look steps back three bytes because the four-byte terminator may straddle two
        // pieces: with 40 bytes scanned, the last three being CR LF CR, it resumes at 37.
        scanned_ = buffer_.size();
        if (end == std::string::npos) {
            // The whole head must fit; a client that sends more without ending it is refused
            // at once instead of being buffered.
            return buffer_.size() > limits_.maxHeaderBytes ? fail(431) : State::Waiting;
        }
        // The end of the head may arrive in one large piece: found at 18000, it makes a head of
        // 18004 bytes, over the default 16384.
        if (end + 4 > limits_.maxHeaderBytes) return fail(431);
        if (const State state = parseHead(end); state == State::Failed) return state;
    }
    return buffer_.size() - bodyStart_ >= bodyLength_ ? State::Complete : State::Waiting;
}

RequestReader::State RequestReader::parseHead(std::size_t headEnd) {
    std::string_view head(buffer_.data(), headEnd);
    std::size_t lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    const std::size_t firstSpace = line.find(' ');
    const std::size_t lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace) return fail(400);
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = line.substr(lastSpace + 1);
    if (!isToken(method) || target.empty() || target.front() != '/' || target.find(' ') != std::string_view::npos)
        return fail(400);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return fail(505);
    keepAlive_ = version == "HTTP/1.1";

    request_ = {};
    request_.method = method;
    const std::size_t question = target.find('?');
    request_.path = target.substr(0, question);
    if (question != std::string_view::npos) request_.query = target.substr(question + 1);

    std::size_t at = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        lineEnd = head.find("\r\n", at);
        if (lineEnd == std::string_view::npos) lineEnd = head.size();
        line = head.substr(at, lineEnd - at);
        at = lineEnd + 2;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) return fail(400);
        if (request_.headers.size() >= limits_.maxHeaderCount) return fail(431);
        request_.headers.emplace_back(lower(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
    }

    if (request_.header("transfer-encoding")) return fail(501);
    bodyLength_ = 0;
    if (const auto length = request_.header("content-length")) {
        // Eighteen digits stay below 2^64, so stoull() cannot overflow and throw; the digit test
        // refuses signs and lists such as "5, 5".
        if (length->empty() || length->size() > 18 ||
            !std::all_of(length->begin(), length->end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            return fail(400);
        const auto declared = std::stoull(std::string(*length));
        if (declared > limits_.maxBodyBytes) return fail(413);
        bodyLength_ = static_cast<std::size_t>(declared);
    }
    // No form of this service comes as multipart; refusing it by its header spares reading it.
    if (const auto type = request_.header("content-type"); type && lower(*type).rfind("multipart/", 0) == 0)
        return fail(415);
    if (const auto connection = request_.header("connection")) {
        const std::string value = lower(*connection);
        if (value == "close") keepAlive_ = false;
        if (value == "keep-alive") keepAlive_ = true;
    }
    if (const auto expect = request_.header("expect"); expect && lower(*expect) == "100-continue")
        continueAsked_ = bodyLength_ > 0;

    bodyStart_ = headEnd + 4;
    headersDone_ = true;
    // The body's size is known now: one allocation of exactly that size, never a doubled one.
    buffer_.reserve(bodyStart_ + bodyLength_);
    // Waiting here means that the head was accepted; feed() then compares sizes, and a request
    // without a body completes in the same call.
    return State::Waiting;
}

// The first call clears the flag whatever the answer. The answer is false when the whole body is
// already buffered, since there is nothing left to ask for.
bool RequestReader::takeContinueRequest() {
    const bool asked = continueAsked_;
    continueAsked_ = false;
    return asked && buffer_.size() - bodyStart_ < bodyLength_;
}

// Call it after feed() returned Complete; with the body still short, substr() would throw. With
// bodyStart_ 100, bodyLength_ 20 and 150 buffered bytes, 30 go to rest, the buffer is cut to 120
// and then loses its first 100.
HttpRequest RequestReader::take() {
    HttpRequest request = std::move(request_);
    // Bytes after the body belong to the next request on this connection. The body is
    // moved out of the buffer rather than copied: it may be megabytes.
    std::string rest = buffer_.substr(bodyStart_ + bodyLength_);
    buffer_.resize(bodyStart_ + bodyLength_);
    buffer_.erase(0, bodyStart_);
    request.body = std::move(buffer_);
    buffer_ = std::move(rest);
    request_ = {};
    headersDone_ = false;
    // Zero makes the next feed() search the kept bytes from their start. They may already hold a
    // whole request, which a feed() of size 0 finds out.
    scanned_ = 0;
    bodyStart_ = 0;
    bodyLength_ = 0;
    continueAsked_ = false;
    keepAlive_ = true;
    return request;
}

} // namespace tovika::demo
