#pragma once

#include <chrono>
#include <string>
#include <string_view>

/// A hand-made HTTP client for what a well-behaved library never sends: slow, cut-off
/// and oversized requests.
namespace rawhttp {

/// One answer: 0 as the status when none came in time or the connection closed first.
struct Answer {
    int status = 0;
    std::string head;
    std::string body;
};

/// A blocking socket connected to 127.0.0.1:port, or -1.
int connectTo(int port);
bool sendAll(int fd, std::string_view data);
/// Reads one answer (its body by Content-Length).
Answer readAnswer(int fd, std::chrono::milliseconds timeout = std::chrono::seconds(10));
/// Connects, sends the request whole and reads the answer.
Answer exchange(int port, std::string_view request, std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace rawhttp
