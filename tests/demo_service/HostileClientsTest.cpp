// Slow, cut-off, oversized and crowding clients, against the real executable: none of them
// may keep others waiting, hold the service up at shutdown, or make it grow without bound.
#include "ChildService.h"
#include "RawHttp.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace {

const std::string publicCatalogue = "/api3/books.php?login=&pass=&imei=0123456789abcdef";

std::string formRequest(const std::string& body, const std::string& extraHeaders = {}) {
    return "POST /api3/check_uncript.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

std::string marksForm(const std::string& login, const std::string& password) {
    const std::string text = R"({"books":[{"book_ID":"101","task":[{"task_ID":"11","mark":"4"}]}]})";
    return "login=" + login + "&pass=" + password + "&imei=abc&text=" + httplib::detail::encode_query_param(text);
}

} // namespace

class HostileClients : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tovika-demo-hostile.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
    }
    void TearDown() override {
        service_.reset();
        fs::remove_all(dataDir_);
    }

    int start(std::vector<std::string> extra = {}) {
        service_ = std::make_unique<ChildService>(serveArgs(dataDir_, std::move(extra)));
        return service_->waitForPort();
    }

    /// The marks the database holds for the account, as the marks command prints them.
    std::string storedMarks(const std::string& login) {
        ChildService marks({"marks", "--data-dir", dataDir_.string(), "--login", login});
        std::string text;
        for (std::string line; !(line = marks.firstLine(5s)).empty();) text += line;
        return text;
    }

    fs::path dataDir_;
    std::unique_ptr<ChildService> service_;
};

TEST_F(HostileClients, SlowClientsNeitherKeepOthersWaitingNorHoldUpShutdown) {
    const int port = start({"--header-timeout-ms", "2000", "--body-timeout-ms", "2000"});
    ASSERT_GT(port, 0);
    const auto end = Clock::now() + 20s;
    std::atomic<int> slowRequestsAnswered{0};
    std::vector<std::thread> slow;
    // Sixteen clients trickle one byte every half second, half of them in the headers,
    // half in a body; each starts again when the service gives up on it.
    for (int i = 0; i < 16; ++i) {
        slow.emplace_back([&, i] {
            const std::string request = i % 2 ? "GET /api3/books.php?login=&pass=&imei=slow HTTP/1.1\r\nHost: x\r\n"
                                              : formRequest(std::string(400, 'a')).substr(0, 140);
            for (int round = 0; round < 40 && Clock::now() < end; ++round) {
                const int fd = rawhttp::connectTo(port);
                if (fd < 0) break;
                for (std::size_t at = 0; at < request.size() && Clock::now() < end; ++at) {
                    if (!rawhttp::sendAll(fd, request.substr(at, 1))) break;
                    pollfd p{fd, POLLIN, 0};
                    if (poll(&p, 1, 500) > 0) {
                        slowRequestsAnswered += 1; // the service ended it (408)
                        break;
                    }
                }
                close(fd);
            }
        });
    }
    std::vector<double> latencies;
    int failures = 0;
    for (int i = 0; i < 400 && Clock::now() < end; ++i) {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        const auto before = Clock::now();
        const auto res = client.Get(publicCatalogue);
        latencies.push_back(std::chrono::duration<double>(Clock::now() - before).count());
        if (!res || res->status != 200) ++failures;
        std::this_thread::sleep_for(100ms);
    }
    // Shutdown with every slow client still connected.
    const auto signalled = Clock::now();
    service_->signal(SIGTERM);
    const int status = service_->exitStatus(5s);
    const double shutdownSeconds = std::chrono::duration<double>(Clock::now() - signalled).count();
    for (auto& t : slow) t.join();

    EXPECT_EQ(failures, 0);
    ASSERT_GT(latencies.size(), 50u);
    EXPECT_LT(*std::max_element(latencies.begin(), latencies.end()), 1.0) << "every request within a second";
    EXPECT_GT(slowRequestsAnswered.load(), 16) << "slow requests are given up on, again and again";
    EXPECT_EQ(status, 0);
    EXPECT_LT(shutdownSeconds, 2.0);
}

TEST_F(HostileClients, RefusesWhatItWillNotReadBeforeReadingIt) {
    const int port = start();
    ASSERT_GT(port, 0);
    std::string manyHeaders = "GET / HTTP/1.1\r\n";
    for (int i = 0; i < 200; ++i) manyHeaders += "X-Filler-" + std::to_string(i) + ": x\r\n";
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"one huge header line", "GET / HTTP/1.1\r\nX-Huge: " + std::string(100000, 'h') + "\r\n\r\n", 431},
        {"too many header lines", manyHeaders + "\r\n", 431},
        // Only the headers are sent: the refusal must not wait for the 5 MB body.
        {"form over 4 MB",
         "POST /api3/check_uncript.php HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: 5000000\r\n\r\n",
         413},
        {"multipart form",
         "POST /api3/check_uncript.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
         "Content-Length: 60\r\n\r\n--b\r\nContent-Disposition: form-data; name=\"login\"\r\n\r\np\r\n--b--\r\n",
         415},
        {"chunked body", "POST /api3/check_uncript.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 501},
        {"negative length", "POST /api3/check_uncript.php HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"not HTTP", "HELLO\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rawhttp::exchange(port, c.request, 5s).status, c.status);
    }
    httplib::Client client("127.0.0.1", port);
    EXPECT_EQ(client.Get(publicCatalogue)->status, 200) << "the service is unharmed";
}

TEST_F(HostileClients, AReportCutOffByTheClientStoresNothing) {
    const int port = start({"--body-timeout-ms", "1000"});
    ASSERT_GT(port, 0);
    const std::string whole = formRequest(marksForm("pupil", "tovika"));
    const std::string cut = whole.substr(0, whole.size() - 5);

    const int closed = rawhttp::connectTo(port);
    ASSERT_TRUE(rawhttp::sendAll(closed, cut));
    shutdown(closed, SHUT_WR); // the client gives up mid-body
    EXPECT_EQ(rawhttp::readAnswer(closed, 3s).status, 0) << "no answer to half a request";
    close(closed);

    const int stalled = rawhttp::connectTo(port);
    ASSERT_TRUE(rawhttp::sendAll(stalled, cut));
    EXPECT_EQ(rawhttp::readAnswer(stalled, 5s).status, 408);
    close(stalled);

    service_->signal(SIGTERM);
    ASSERT_EQ(service_->exitStatus(5s), 0);
    EXPECT_EQ(storedMarks("pupil").find("\"mark\""), std::string::npos) << storedMarks("pupil");

    // The same report sent whole is stored: the others were refused for being cut off.
    const int again = start();
    ASSERT_GT(again, 0);
    EXPECT_EQ(rawhttp::exchange(again, whole).status, 200);
    service_->signal(SIGTERM);
    ASSERT_EQ(service_->exitStatus(5s), 0);
    EXPECT_NE(storedMarks("pupil").find("\"mark\": \"4\""), std::string::npos) << storedMarks("pupil");
}

TEST_F(HostileClients, DeeplyNestedFormsAtOnceStayWithinMemory) {
    const int port = start();
    ASSERT_GT(port, 0);
    const std::string nested = "text=" + std::string(4 * 1024 * 1024 - 64, '[');
    std::vector<int> statuses(8);
    std::vector<std::thread> senders;
    for (int i = 0; i < 8; ++i) {
        senders.emplace_back([&, i] {
            // Half without an account, half signed in: neither may build the document.
            const std::string body = (i % 2 ? std::string("login=pupil&pass=tovika&") : std::string()) + nested;
            statuses[static_cast<std::size_t>(i)] = rawhttp::exchange(port, formRequest(body), 30s).status;
        });
    }
    for (auto& t : senders) t.join();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(statuses[static_cast<std::size_t>(i)] == 400 || statuses[static_cast<std::size_t>(i)] == 413)
            << statuses[static_cast<std::size_t>(i)];
    }
    const long peakKiB = service_->peakResidentKiB();
    EXPECT_GT(peakKiB, 0);
    EXPECT_LT(peakKiB, 100 * 1024) << "peak resident memory in KiB";
}

TEST_F(HostileClients, ABurstOfConnectionsIsAllAnswered) {
    const int port = start();
    ASSERT_GT(port, 0);
    constexpr int burst = 200;
    std::vector<int> fds;
    for (int i = 0; i < burst; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fds.push_back(fd);
    }
    const std::string request = "GET " + publicCatalogue + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    std::vector<bool> sent(burst, false), answered(burst, false);
    const auto deadline = Clock::now() + 15s;
    int left = burst;
    while (left > 0 && Clock::now() < deadline) {
        std::vector<pollfd> polls;
        for (int i = 0; i < burst; ++i)
            polls.push_back({fds[static_cast<std::size_t>(i)],
                             static_cast<short>(answered[static_cast<std::size_t>(i)] ? 0
                                                : sent[static_cast<std::size_t>(i)]   ? POLLIN
                                                                                      : POLLOUT),
                             0});
        if (poll(polls.data(), polls.size(), 200) <= 0) continue;
        for (int i = 0; i < burst; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (!polls[k].revents) continue;
            if (!sent[k] && (polls[k].revents & POLLOUT)) {
                sent[k] =
                    send(fds[k], request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
            } else if (sent[k] && !answered[k]) {
                char buffer[16];
                if (recv(fds[k], buffer, sizeof buffer, MSG_PEEK) >= 12 && std::string(buffer, 12) == "HTTP/1.1 200") {
                    answered[k] = true;
                    --left;
                }
            }
        }
    }
    for (const int fd : fds) close(fd);
    EXPECT_EQ(left, 0) << "connections without an answer";
}

TEST_F(HostileClients, KeptAliveRequestsAreAnsweredAtOnce) {
    const int port = start();
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    ASSERT_TRUE(client.Get(publicCatalogue));
    std::vector<double> millis;
    for (int i = 0; i < 21; ++i) {
        const auto before = Clock::now();
        const auto res = client.Get(publicCatalogue);
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        ASSERT_TRUE(res && res->status == 200);
    }
    std::sort(millis.begin(), millis.end());
    EXPECT_LT(millis[millis.size() / 2], 5.0) << "median of kept-alive requests, ms";
}
