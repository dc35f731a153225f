#include "HttpServer.h"

#include "ResponseWriter.h"
#include "WorkerPool.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tovika::demo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t chunkBytes = 64 * 1024;
constexpr auto noDeadline = Clock::time_point::max();

enum class Phase : std::uint8_t { Reading, Working, Holding, Writing, Draining };
// After an answer that ends the connection, what the client still sends is read and
// dropped for a moment: closing with unread data would reset the connection, and the
// client could lose the answer (a 413 or 431 it should see).
constexpr auto lingerTime = std::chrono::milliseconds(1000);
constexpr std::size_t lingerBytes = 8u << 20;

struct Connection {
    int fd = -1;
    std::string peer;
    RequestReader reader;
    Phase phase = Phase::Reading;
    Clock::time_point deadline;
    Clock::time_point since; ///< when it began waiting for its current request
    bool headersSeen = false;
    bool keepAlive = true;
    HttpResponse held;
    ResponseWriter writer;
    std::size_t drained = 0;
    bool gone = false;    ///< the client hung up while its request was being worked on
    bool recheck = false; ///< buffered bytes may hold the next request

    explicit Connection(RequestLimits limits) : reader(limits) {}
    ~Connection() {
        if (fd >= 0) ::close(fd);
    }
};

struct Done {
    std::uint64_t id;
    std::string method;
    std::string path;
    HttpResponse response;
};

} // namespace

struct HttpServer::Impl {
    ServerLimits limits;
    Handler handler;
    LaneOf laneOf;
    Logger logger;
    int listenFd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> inFlightBytes{0};
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections;
    std::uint64_t nextId = 1;
    std::mutex doneMutex;
    std::vector<Done> done;
    std::unique_ptr<WorkerPool> credentials;

    void wake() {
        const char byte = 1;
        [[maybe_unused]] const auto ignored = ::write(wakeWrite, &byte, 1);
    }

    void log(std::string_view method, std::string_view path, const HttpResponse& response) {
        if (logger) logger(method, path, response);
    }

    void close(std::uint64_t id) { connections.erase(id); }

    void acceptAll(Clock::time_point now) {
        for (;;) {
            if (connections.size() >= limits.maxConnections && !evictIdle()) return;
            sockaddr_in address{};
            socklen_t length = sizeof address;
            const int fd =
                ::accept4(listenFd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            // Every answer goes out in one write; without this a kept-alive client's delayed
            // acknowledgement would still hold a second segment back.
            int yes = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto connection = std::make_unique<Connection>(limits.request);
            connection->fd = fd;
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
            connection->peer = text;
            connection->since = now;
            connection->deadline = now + limits.headerTimeout;
            connections.emplace(nextId++, std::move(connection));
        }
    }

    // At the connection cap, the reader that has waited longest makes room: an idle or
    // slow client must not keep a new one out.
    bool evictIdle() {
        auto oldest = connections.end();
        for (auto it = connections.begin(); it != connections.end(); ++it)
            if ((it->second->phase == Phase::Reading || it->second->phase == Phase::Draining) &&
                (oldest == connections.end() || it->second->since < oldest->second->since))
                oldest = it;
        if (oldest == connections.end()) return false;
        connections.erase(oldest);
        return true;
    }

    void refuse(std::uint64_t id, Connection& c, int status) {
        HttpResponse response;
        response.status = status;
        response.contentType = "text/plain; charset=utf-8";
        response.body = std::string(reasonPhrase(status)) + "\n";
        response.close = true;
        log("-", "-", response);
        beginWrite(id, c, std::move(response), Clock::now());
    }

    void readFrom(std::uint64_t id, Connection& c, Clock::time_point now) {
        char buffer[chunkBytes];
        const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        if (got <= 0) {
            // The client went away; whatever part of a request it sent is dropped unanswered.
            close(id);
            return;
        }
        const bool wasStarted = c.reader.started();
        const auto state = c.reader.feed(buffer, static_cast<std::size_t>(got));
        if (!wasStarted) c.deadline = now + limits.headerTimeout;
        afterFeed(id, c, state, now);
    }

    void afterFeed(std::uint64_t id, Connection& c, RequestReader::State state, Clock::time_point now) {
        if (state == RequestReader::State::Failed) {
            refuse(id, c, c.reader.failureStatus());
            return;
        }
        if (c.reader.headersDone() && !c.headersSeen) {
            c.headersSeen = true;
            c.deadline = now + limits.bodyTimeout;
            if (c.reader.takeContinueRequest()) {
                static constexpr std::string_view go = "HTTP/1.1 100 Continue\r\n\r\n";
                [[maybe_unused]] const auto ignored = ::send(c.fd, go.data(), go.size(), MSG_NOSIGNAL);
            }
        }
        if (state == RequestReader::State::Complete) dispatch(id, c);
    }

    void dispatch(std::uint64_t id, Connection& c) {
        c.keepAlive = c.reader.keepAlive();
        auto request = std::make_shared<HttpRequest>(c.reader.take());
        request->peer = c.peer;
        c.phase = Phase::Working;
        c.deadline = noDeadline;
        c.headersSeen = false;
        const std::size_t bytes = request->body.size();
        inFlightBytes += bytes;
        if (!laneOf || laneOf(*request) == Lane::General) {
            // Cheap work is done right here: no hand-over to another thread and back.
            HttpResponse response = respond(*request);
            inFlightBytes -= bytes;
            log(request->method, request->path, response);
            answer(id, c, std::move(response), Clock::now());
            return;
        }
        auto job = [this, id, request, bytes] {
            HttpResponse response = respond(*request);
            const std::string method = request->method;
            const std::string path = request->path;
            request->body.clear();
            request->body.shrink_to_fit();
            inFlightBytes -= bytes;
            {
                std::lock_guard lock(doneMutex);
                done.push_back({id, method, path, std::move(response)});
            }
            wake();
        };
        credentials->post(std::move(job));
    }

    HttpResponse respond(const HttpRequest& request) const {
        try {
            return handler(request);
        } catch (...) {
            HttpResponse response;
            response.status = 500;
            response.contentType = "text/plain; charset=utf-8";
            response.body = "internal error\n";
            return response;
        }
    }

    void answer(std::uint64_t id, Connection& c, HttpResponse response, Clock::time_point now) {
        if (c.gone) {
            close(id);
            return;
        }
        if (response.notBefore > now) {
            c.phase = Phase::Holding;
            c.deadline = response.notBefore;
            c.held = std::move(response);
            return;
        }
        beginWrite(id, c, std::move(response), now);
    }

    void beginWrite(std::uint64_t id, Connection& c, HttpResponse response, Clock::time_point now) {
        c.keepAlive = c.keepAlive && !response.close && !stopping;
        if (!c.writer.start(response, c.keepAlive)) {
            close(id);
            return;
        }
        c.phase = Phase::Writing;
        c.deadline = now + limits.writeTimeout;
        writeTo(id, c, now);
    }

    void writeTo(std::uint64_t id, Connection& c, Clock::time_point now) {
        bool sentSome = false;
        switch (c.writer.send(c.fd, sentSome)) {
        case ResponseWriter::Progress::Again:
            if (sentSome) c.deadline = now + limits.writeTimeout;
            break;
        case ResponseWriter::Progress::Finished: finishWrite(c, now); break;
        case ResponseWriter::Progress::Failed: close(id); break;
        }
    }

    void finishWrite(Connection& c, Clock::time_point now) {
        if (!c.keepAlive) {
            ::shutdown(c.fd, SHUT_WR);
            c.phase = Phase::Draining;
            c.deadline = now + lingerTime;
            return;
        }
        c.phase = Phase::Reading;
        c.since = now;
        c.deadline = now + (c.reader.started() ? limits.headerTimeout : limits.idleTimeout);
        // A pipelined request may already be buffered; the loop looks at it next, rather
        // than a call here that could recurse once per pipelined request.
        c.recheck = c.reader.buffered() > 0;
    }

    void drain(std::uint64_t id, Connection& c) {
        char buffer[chunkBytes];
        const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        c.drained += got > 0 ? static_cast<std::size_t>(got) : 0;
        if (got <= 0 || c.drained > lingerBytes) close(id);
    }

    void expire(std::uint64_t id, Connection& c, Clock::time_point now) {
        switch (c.phase) {
        case Phase::Reading:
            // A request begun and not finished in time is answered 408 and never processed.
            if (c.reader.started())
                refuse(id, c, 408);
            else
                close(id);
            break;
        case Phase::Holding: beginWrite(id, c, std::move(c.held), now); break;
        case Phase::Writing:
        case Phase::Draining: close(id); break;
        case Phase::Working: break;
        }
    }

    std::size_t bufferedBytes() const {
        std::size_t total = inFlightBytes;
        for (const auto& [id, c] : connections) total += c->reader.buffered();
        return total;
    }

    void loop() {
        std::vector<pollfd> fds;
        std::vector<std::uint64_t> ids;
        while (!stopping) {
            fds.clear();
            ids.clear();
            fds.push_back({wakeRead, POLLIN, 0});
            fds.push_back({listenFd, 0, 0});
            bool evictable = false;
            bool rechecks = false;
            // Over the memory budget, bodies being received wait; heads and answers go on.
            const bool memoryFull = bufferedBytes() > limits.maxBufferedBytes;
            auto nearest = Clock::now() + std::chrono::seconds(1);
            for (const auto& [id, c] : connections) {
                short events = 0;
                if (c->phase == Phase::Reading && !(memoryFull && c->reader.headersDone())) events = POLLIN;
                if (c->phase == Phase::Draining) events = POLLIN;
                if (c->phase == Phase::Writing) events = POLLOUT;
                // A hung-up client is not polled again: poll would report it at once, every time.
                fds.push_back({c->gone ? -1 : c->fd, events, 0});
                evictable = evictable || c->phase == Phase::Reading || c->phase == Phase::Draining;
                rechecks = rechecks || c->recheck;
                ids.push_back(id);
                nearest = std::min(nearest, c->deadline);
            }
            if (rechecks) nearest = Clock::now();
            // At the cap, new clients are taken only when an idle one can make room.
            if (connections.size() < limits.maxConnections || evictable) fds[1].events = POLLIN;
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - Clock::now()).count();
            const int ready =
                ::poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(wait + 1, 0, 1000)));
            if (ready < 0 && errno != EINTR) break;
            if (stopping) break;
            const auto now = Clock::now();
            if (fds[0].revents) {
                char drain[256];
                while (::read(wakeRead, drain, sizeof drain) > 0) {}
            }
            std::vector<Done> finished;
            {
                std::lock_guard lock(doneMutex);
                finished.swap(done);
            }
            for (auto& item : finished) {
                const auto it = connections.find(item.id);
                if (it == connections.end()) continue;
                log(item.method, item.path, item.response);
                answer(item.id, *it->second, std::move(item.response), now);
            }
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const short events = fds[i + 2].revents;
                if (!events) continue;
                const auto it = connections.find(ids[i]);
                if (it == connections.end()) continue;
                Connection& c = *it->second;
                if (c.phase == Phase::Working)
                    c.gone = true;
                else if (c.phase == Phase::Holding)
                    close(ids[i]); // nobody waits for the held answer any more
                else if (c.phase == Phase::Reading)
                    readFrom(ids[i], c, now);
                else if (c.phase == Phase::Writing)
                    writeTo(ids[i], c, now);
                else if (c.phase == Phase::Draining)
                    drain(ids[i], c);
            }
            if (fds[1].revents) acceptAll(now);
            std::vector<std::uint64_t> pending;
            for (const auto& [id, c] : connections)
                if (c->recheck) pending.push_back(id);
            for (const auto id : pending) {
                const auto it = connections.find(id);
                if (it == connections.end() || it->second->phase != Phase::Reading) continue;
                it->second->recheck = false;
                afterFeed(id, *it->second, it->second->reader.feed(nullptr, 0), now);
            }
            std::vector<std::uint64_t> due;
            for (const auto& [id, c] : connections)
                if (c->deadline <= now) due.push_back(id);
            for (const auto id : due)
                if (const auto it = connections.find(id); it != connections.end()) expire(id, *it->second, now);
        }
    }
};

HttpServer::HttpServer(ServerLimits limits, Handler handler, LaneOf lane, Logger logger)
    : impl_(std::make_unique<Impl>()) {
    impl_->limits = limits;
    impl_->handler = std::move(handler);
    impl_->laneOf = std::move(lane);
    impl_->logger = std::move(logger);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) == 0) {
        impl_->wakeRead = pipeFds[0];
        impl_->wakeWrite = pipeFds[1];
    }
}

HttpServer::~HttpServer() {
    stop();
    while (running_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (impl_->listenFd >= 0) ::close(impl_->listenFd);
    ::close(impl_->wakeRead);
    ::close(impl_->wakeWrite);
}

int HttpServer::bind(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Only SO_REUSEADDR: a restarted service may take its port back at once. SO_REUSEPORT
    // would let a second service bind the same port and silently take half of the requests.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The system's usual backlog: a burst of connections waits in the kernel instead of being dropped.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    if (impl_->listenFd >= 0) ::close(impl_->listenFd);
    impl_->listenFd = fd;
    return ntohs(address.sin_port);
}

bool HttpServer::run() {
    if (impl_->listenFd < 0 || impl_->stopping) return false;
    const std::size_t processors = std::max(2u, std::thread::hardware_concurrency());
    // As many hashing workers as processors (more would only share the same CPUs), at a
    // lower priority: a cheap request then gets a processor at once, even while they hash.
    impl_->credentials = std::make_unique<WorkerPool>(
        impl_->limits.credentialWorkers ? impl_->limits.credentialWorkers : processors, 10);
    running_ = true;
    impl_->loop();
    // Connections close first, so that no client waits for the workers' last answers.
    impl_->connections.clear();
    impl_->credentials->stop();
    impl_->done.clear();
    running_ = false;
    return true;
}

void HttpServer::stop() {
    impl_->stopping = true;
    impl_->wake();
}

} // namespace tovika::demo
