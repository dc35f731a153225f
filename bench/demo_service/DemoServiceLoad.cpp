// Load figures of the demo service, measured from outside over loopback:
//   sign-ins per second with 8 clients (bound by the password hash by design),
//   public catalogue requests per second with 8 kept-alive clients,
//   the public catalogue's latency while 8 clients guess one account's password.
// Every phase is bounded in time and in request count.
//
//   demo_service_load [--exe PATH] [--content DIR] [--seconds N]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs the service as a child process and measures it with threads of HTTP clients. main makes a
// temporary data directory, startService forks the service and learns its port from its first
// output line, hammer gathers the figures of one phase into a Result, and report prints them. The
// guessing phase runs beside the last measurement and is ended through a shared atomic flag. The
// service is stopped before its data directory is removed, also when the start fails.
constexpr int clients = 8;
// The cap is per thread: 8 clients can send at most 800,000 requests in a phase, which also bounds
// the stored latencies.
constexpr int maxRequestsPerClient = 100000;

struct Child {
    pid_t pid = -1;
    int port = -1;
};

// Returns once the child has written a line, closed its output or let 20 seconds pass. The result
// can hold a pid without a port, so the caller must test the port and still stop the child.
Child startService(const std::string& exe, const std::string& content, const fs::path& dataDir) {
    int out[2];
    if (pipe(out) != 0) return {};
    Child child;
    child.pid = fork();
    if (child.pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO); // one log line per request would dominate the measurement
        close(out[0]);
        // Port 0 lets the system choose a free port, which is why the real number has to be read
        // back from the output.
        execl(exe.c_str(), exe.c_str(), "serve", "--data-dir", dataDir.c_str(), "--content", content.c_str(), "--port",
              "0", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // The parent must drop its own write end, or a child that dies early would not produce an end
    // of file and the loop would wait out its deadline.
    close(out[1]);
    std::string line;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        pollfd fd{out[0], POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) continue;
        char c;
        if (read(out[0], &c, 1) != 1) break;
        if (c == '\n') break;
        line.push_back(c);
    }
    close(out[0]);
    const std::string prefix = "listening on http://127.0.0.1:";
    // A line ending in ":8123" gives port 8123. With any other beginning the port stays -1, which
    // main takes as a failed start.
    if (line.rfind(prefix, 0) == 0) child.port = std::atoi(line.c_str() + prefix.size());
    return child;
}

void stopService(const Child& child) {
    if (child.pid <= 0) return;
    kill(child.pid, SIGTERM);
    // 500 polls 10 ms apart give the service about 5 seconds to exit on SIGTERM before it is
    // killed; waitpid also reaps it, so no zombie is left.
    for (int i = 0; i < 500; ++i) {
        if (waitpid(child.pid, nullptr, WNOHANG) == child.pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
}

struct Result {
    long requests = 0;
    long failures = 0;
    double seconds = 0;
    std::vector<double> latenciesMs;
};

// `threads` clients each send `path` on one kept-alive connection until the time is up.
Result hammer(int port, const std::string& path, int threads, std::chrono::milliseconds duration,
              const std::atomic<bool>* stopEarly = nullptr) {
    // Each worker writes only to its own slot, and the vector is not resized while they run, so no
    // lock is needed. The slots are read after the joins.
    std::vector<Result> parts(static_cast<std::size_t>(threads));
    std::vector<std::thread> workers;
    const auto start = Clock::now();
    const auto end = start + duration;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_connection_timeout(5);
            client.set_read_timeout(30);
            auto& part = parts[static_cast<std::size_t>(t)];
            for (int i = 0; i < maxRequestsPerClient && Clock::now() < end; ++i) {
                // The flag is read between requests, so a request already sent is still waited
                // for.
                if (stopEarly && *stopEarly) break;
                const auto before = Clock::now();
                auto res = client.Get(path);
                const auto after = Clock::now();
                ++part.requests;
                // A transport error and a status other than 200 both count as failures, and their
                // latencies stay in the percentiles.
                if (!res || res->status != 200) ++part.failures;
                part.latenciesMs.push_back(std::chrono::duration<double, std::milli>(after - before).count());
            }
        });
    }
    for (auto& w : workers) w.join();
    Result total;
    // Taken after the joins, so requests that run past the end count in the time that the rate is
    // divided by.
    total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& part : parts) {
        total.requests += part.requests;
        total.failures += part.failures;
        total.latenciesMs.insert(total.latenciesMs.end(), part.latenciesMs.begin(), part.latenciesMs.end());
    }
    std::sort(total.latenciesMs.begin(), total.latenciesMs.end());
    return total;
}

// Needs ascending input, which hammer's final sort provides. The index is rounded down: for 200
// values, p = 0.99 gives 197.01 and so index 197. An empty list gives 0.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

void report(const char* what, const Result& r) {
    std::printf("%-44s %8.1f req/s  (%ld requests, %ld failed, p50 %.2f ms, p90 %.2f ms, p99 %.2f ms)\n", what,
                static_cast<double>(r.requests) / r.seconds, r.requests, r.failures, percentile(r.latenciesMs, 0.5),
                percentile(r.latenciesMs, 0.9), percentile(r.latenciesMs, 0.99));
}

} // namespace

int main(int argc, char** argv) {
    std::string exe = TOVIKA_DEMO_SERVICE_EXE;
    std::string content = TOVIKA_CONTENT_DIR;
    int seconds = 5;
    // Arguments are read in pairs, so a last option without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--exe") exe = argv[i + 1];
        if (name == "--content") content = argv[i + 1];
        if (name == "--seconds") seconds = std::clamp(std::atoi(argv[i + 1]), 1, 60);
    }
    // mkdtemp replaces the X characters in place, so dataDir is copied from the string only
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "tovika-demo-load.XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path dataDir = pattern;

    const Child child = startService(exe, content, dataDir);
    if (child.port <= 0) {
        std::fprintf(stderr, "the service did not start: %s\n", exe.c_str());
        stopService(child);
        fs::remove_all(dataDir);
        return 1;
    }
    const std::chrono::milliseconds phase{seconds * 1000};
    const std::string publicCatalogue = "/api3/books.php?login=&pass=&imei=0123456789abcdef";
    report("sign-ins, 8 clients",
           hammer(child.port, "/api3/books.php?login=pupil&pass=tovika&imei=0123456789abcdef", clients, phase));
    report("public catalogue, 8 clients", hammer(child.port, publicCatalogue, clients, phase));

    // One client reads the public catalogue while eight others guess a password.
    std::atomic<bool> done{false};
    std::thread guessers([&] {
        hammer(child.port, "/api3/books.php?login=olena%40example.com&pass=wrong&imei=0", clients, phase, &done);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // With the default 5 seconds this measures for 4, after the 300 ms head start, so the guessing
    // goes on throughout.
    report("public catalogue, 1 client, 8 guessing", hammer(child.port, publicCatalogue, 1, phase - phase / 5));
    done = true;
    guessers.join();

    stopService(child);
    fs::remove_all(dataDir);
    return 0;
}
