/*
 * Talks HTTP over plain blocking sockets, so the caller decides which bytes go out and when.
 * exchange() runs connectTo, sendAll and readAnswer in turn and closes the socket; whoever calls
 * connectTo directly has to close it.
 */
#include "RawHttp.h"

#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rawhttp {

int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error instead of a SIGPIPE that would end the process.
        const ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

Answer readAnswer(int fd, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string data;
    Answer answer;
    std::size_t bodyLength = 0;
    std::size_t headEnd = std::string::npos;
    while (std::chrono::steady_clock::now() < deadline) {
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + bodyLength) break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // At least 1 ms, because a negative timeout would make poll wait without limit.
        if (poll(&p, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0) continue;
        char buffer[65536];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            const std::string head = data.substr(0, headEnd);
            const auto at = head.find("\r\nContent-Length: ");
            // The 18 is the length of the searched text with its line break. Without the header
            // the length stays 0 and the body is returned empty.
            if (at != std::string::npos) bodyLength = std::strtoul(head.c_str() + at + 18, nullptr, 10);
        }
    }
    // An answer cut short is reported with status 0, not in part.
    if (headEnd == std::string::npos || data.size() < headEnd + 4 + bodyLength || data.rfind("HTTP/1.1 ", 0) != 0)
        return answer;
    // "HTTP/1.1 " has 9 characters, so "HTTP/1.1 404 X" gives 404.
    answer.status = std::atoi(data.c_str() + 9);
    answer.head = data.substr(0, headEnd);
    answer.body = data.substr(headEnd + 4, bodyLength);
    return answer;
}

Answer exchange(int port, std::string_view request, std::chrono::milliseconds timeout) {
    const int fd = connectTo(port);
    if (fd < 0) return {};
    Answer answer;
    if (sendAll(fd, request)) answer = readAnswer(fd, timeout);
    close(fd);
    return answer;
}

} // namespace rawhttp
