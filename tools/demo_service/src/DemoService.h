#pragma once

#include "AccountStore.h"
#include "Catalogue.h"
#include "HttpServer.h"
#include "SignInThrottle.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tovika::demo {

/// What a service run may be tuned in: client limits, the sign-in throttle and the form
/// of the API's answers.
struct DemoServiceOptions {
    ServerLimits limits;
    ThrottleSettings throttle;
    /// Send every API answer the way a PHP service with default settings does: as
    /// "text/html; charset=UTF-8", and with an empty body where such a service prints nothing.
    bool answerLikePhp = false;
};

/// The local demo service: the HTTP server on the loopback interface with the API,
/// the package archives, the cover pictures and the web pages.
class DemoService {
public:
    /// Receives one finished log line (no trailing newline).
    using LogSink = std::function<void(const std::string& line)>;

    /// Largest form body accepted; far above a sign-out that sends thousands of marks.
    static constexpr std::size_t maxFormBytes = 4u << 20;

    /// `contentDir` holds the package archives "<code>.zip" and the covers "covers/<code>.png".
    DemoService(const Catalogue& catalogue, AccountStore& store, std::filesystem::path contentDir, LogSink log,
                DemoServiceOptions options = {});
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    /// Binds to 127.0.0.1 and the port (0 picks a free one); returns the port, or -1.
    /// The service never listens on another interface.
    int bind(int port);
    /// Serves until stop() is called; false when it could not serve.
    bool listen();
    /// Stops listen() promptly, whatever the clients do; safe from any thread.
    void stop();
    /// True while listen() serves.
    bool isRunning() const;
    /// "http://127.0.0.1:<port>", valid after bind().
    std::string baseUrl() const;

    /// The log line of one request: method, path, the login when one was named, and the
    /// status. Never the query string or the body, so never a password. Control characters
    /// are shown as "?" so that a crafted login cannot forge log lines.
    static std::string logLine(std::string_view method, std::string_view path, std::string_view login, int status);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tovika::demo
