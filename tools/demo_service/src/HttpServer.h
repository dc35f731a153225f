#pragma once

#include "HttpMessage.h"
#include "RequestReader.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tovika::demo {

/// How long a client may take and how much it may hold. A slow or silent client costs a
/// connection slot until its deadline, never a worker: requests reach a worker only whole.
struct ServerLimits {
    RequestLimits request;
    std::chrono::milliseconds headerTimeout{5000}; ///< from a request's first byte to the end of its headers
    std::chrono::milliseconds bodyTimeout{30000};  ///< from the end of the headers to the end of the body
    std::chrono::milliseconds idleTimeout{10000};  ///< a kept-alive connection waiting for its next request
    std::chrono::milliseconds writeTimeout{30000}; ///< an answer that makes no progress
    std::size_t maxConnections = 512;              ///< beyond, the longest-waiting idle reader is dropped
    std::size_t maxBufferedBytes = 32u << 20;      ///< request bodies held at once; beyond, bodies wait
    std::size_t credentialWorkers = 0;             ///< 0: one per processor, at least 2
};

/// A small HTTP/1.1 server on the loopback interface: one thread reads and writes every
/// connection without blocking and answers cheap requests itself; requests that check a
/// password go to a pool of workers.
class HttpServer {
public:
    /// General requests must be cheap (no password check, no database write): they are
    /// answered on the server's own thread at once. Requests that check a password go to
    /// low-priority workers, so cheap ones neither queue behind hashing nor wait for a processor.
    enum class Lane : std::uint8_t { General, Credentials };
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using LaneOf = std::function<Lane(const HttpRequest&)>;
    /// Called once per answer: method and path ("-" when the request could not be read).
    using Logger = std::function<void(std::string_view method, std::string_view path, const HttpResponse&)>;

    HttpServer(ServerLimits limits, Handler handler, LaneOf lane, Logger logger);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Binds to 127.0.0.1 and the port (0 picks a free one); returns the port, or -1.
    int bind(int port);
    /// Serves until stop(); false when not bound.
    bool run();
    /// Ends run() promptly whatever the clients do; safe from any thread and a signal waiter.
    void stop();
    bool isRunning() const { return running_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<bool> running_{false};
};

} // namespace tovika::demo
