// The real executable, started the way ./run starts it: it listens on loopback only,
// answers, and stops cleanly on SIGTERM without leaving a password in its log.
#include "DemoServiceFixture.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

/// One run of tovika-demo-service as a child process with its output on pipes.
class ChildService {
public:
    explicit ChildService(const std::vector<std::string>& args) {
        int out[2], err[2];
        // If a pipe cannot be made, nothing is started and pid_ stays -1.
        if (pipe(out) != 0 || pipe(err) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // From here on, what the child prints goes into the pipes, and the new program
            // inherits them through execv.
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            close(out[0]);
            close(err[0]);
            // By convention the first argument is the program itself, and execv needs a null
            // pointer at the end. The pointers refer to the child's own copy of the strings, which
            // lasts until the program is replaced.
            std::vector<char*> argv{const_cast<char*>(TOVIKA_DEMO_SERVICE_EXE)};
            for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and buffered output
            // copied from the test process, which would otherwise run or appear twice; 127 is what
            // shells report for a command that cannot be found.
            _exit(127);
        }
        // The parent must give up its write ends, or reading would never reach the end of the
        // output after the child has gone.
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }

    ~ChildService() {
        // A status below 0 means the child has not been collected yet, so it is killed and waited
        // for, leaving no zombie. Once it has been collected, its pid may belong to another
        // process and must not be signalled. The check for a positive pid matters too, since kill
        // with -1 addresses every process it may reach.
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        close(err_);
    }

    /// The first line of standard output, or "" after the timeout.
    std::string firstLine(std::chrono::milliseconds timeout) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            // Waits at most 50 ms at a time, so the deadline is noticed soon after it passes even
            // when nothing is printed.
            pollfd fd{out_, POLLIN, 0};
            if (poll(&fd, 1, 50) <= 0) continue;
            char c;
            // Reads single bytes so that nothing after the line break is taken out of the pipe. If
            // the output ends first, the unfinished line is dropped and the result is empty.
            if (read(out_, &c, 1) != 1) break;
            if (c == '\n') return line;
            line.push_back(c);
        }
        return {};
    }

    // Only sends the signal; exitStatus() has to be called afterwards to wait for the end.
    void signal(int sig) { kill(pid_, sig); }

    /// The exit status, or -1 when the process has not ended within the timeout.
    int exitStatus(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // A status once found is kept, because a child can be collected only once; later calls
        // return it at once.
        while (status_ < 0 && std::chrono::steady_clock::now() < deadline) {
            int raw = 0;
            // With WNOHANG the call returns 0 while the child runs. A child ended by a signal
            // counts as 128 plus its number, so an unhandled SIGTERM (15) gives 143 and cannot
            // pass for a normal exit with 0.
            if (waitpid(pid_, &raw, WNOHANG) == pid_)
                status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status_;
    }

    /// Everything written to standard error; empty while the process still runs (the pipe
    /// would not end).
    std::string errors() {
        std::string text;
        if (status_ < 0) return text;
        char buffer[4096];
        // Reading empties the pipe, so a second call returns nothing; a test that needs the text
        // more than once keeps it in a variable.
        for (ssize_t n; (n = read(err_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    // Stays -1 until the child has been collected; the destructor and errors() both go by it.
    int status_ = -1;
};

int portOf(const std::string& line) {
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) return -1;
    return std::atoi(line.c_str() + prefix.size());
}

} // namespace

class ServeCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tovika-demo-serve.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dataDir_); }

    std::vector<std::string> serveArgs(const std::string& port) const {
        // The port stays text so that the tests can also pass values that are no valid port, such
        // as "http".
        return {"serve", "--data-dir", dataDir_.string(), "--content", TOVIKA_CONTENT_DIR, "--port", port};
    }

    fs::path dataDir_;
};

TEST_F(ServeCommand, ServesOnLoopbackAndStopsCleanlyOnTerm) {
    ChildService service(serveArgs("0"));
    const int port = portOf(service.firstLine(std::chrono::seconds(20)));
    ASSERT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10);
    auto good = client.Get("/api3/books.php?login=pupil&pass=tovika&imei=abc");
    ASSERT_TRUE(good);
    EXPECT_FALSE(ordered_json::parse(good->body).contains("PRIZNAK"));
    auto bad = client.Get("/api3/books.php?login=pupil&pass=Secret-Guess-42&imei=abc");
    ASSERT_TRUE(bad);
    EXPECT_EQ(ordered_json::parse(bad->body), (ordered_json{{"PRIZNAK", "1"}}));

    // A second service cannot take the same port; it says so and ends.
    ChildService second(serveArgs(std::to_string(port)));
    EXPECT_EQ(second.exitStatus(std::chrono::seconds(20)), 1);
    EXPECT_NE(second.errors().find("cannot listen on 127.0.0.1:" + std::to_string(port)), std::string::npos);

    service.signal(SIGTERM);
    // Must come before errors(), which returns nothing until the exit status is known.
    ASSERT_EQ(service.exitStatus(std::chrono::seconds(10)), 0) << "SIGTERM ends the service normally";
    const std::string log = service.errors();
    EXPECT_NE(log.find("GET /api3/books.php login=pupil 200"), std::string::npos) << log;
    for (const std::string& secret :
         {std::string("pass="), std::string("Secret-Guess-42"), std::string("login=pupil&")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    EXPECT_TRUE(fs::exists(dataDir_ / "tovika-demo.sqlite"));
}

TEST_F(ServeCommand, RefusesAnUnusableCommandLine) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"port out of range", serveArgs("70000")},
        {"port not a number", serveArgs("http")},
        {"no content directory", {"serve", "--data-dir", dataDir_.string()}},
        {"no command", {}},
    };
    // Each case starts its own process, and its destructor ends it even if it wrongly went on
    // serving.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChildService service(c.args);
        EXPECT_EQ(service.exitStatus(std::chrono::seconds(10)), 2);
        EXPECT_FALSE(service.errors().empty());
    }
}
