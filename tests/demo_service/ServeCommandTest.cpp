// The real executable, started the way ./run starts it: it listens on loopback only,
// answers, and stops cleanly on SIGTERM without leaving a password in its log.
#include "ChildService.h"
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

// The prefix must stand at the very start, so a service that announces another address gives -1,
// as does an empty line after a timeout. Without digits after the prefix the result is 0; the
// caller's check for a port above 0 covers both.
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
        // mkdtemp writes the final name over the X's in place, so the path is copied only after
        // the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dataDir_); }

    std::vector<std::string> serveArgs(const std::string& port) const {
        // The "::" is needed: this method hides the free function of the same name, and a path
        // converts to a string, so the plain name would call this method again without end.
        // Replacing the last element relies on the port value being the last argument.
        auto args = ::serveArgs(dataDir_);
        args.back() = port;
        return args;
    }

    fs::path dataDir_;
};

TEST_F(ServeCommand, ServesOnLoopbackAndStopsCleanlyOnTerm) {
    // Port 0 lets the system choose a free port, so runs do not collide; the first output line is
    // the only place the test learns which one it got.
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
    // Waiting for the end first means that the log read next is complete.
    ASSERT_EQ(service.exitStatus(std::chrono::seconds(10)), 0) << "SIGTERM ends the service normally";
    const std::string log = service.errors();
    EXPECT_NE(log.find("GET /api3/books.php login=pupil 200"), std::string::npos) << log;
    // The log writes a blank after the login, so "login=pupil&" could come only from a raw query
    // string.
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
    // A command line that cannot be used ends with 2, unlike the 1 of a port that is already
    // taken.
    const Case cases[] = {
        {"port out of range", serveArgs("70000")},
        {"port not a number", serveArgs("http")},
        {"no content directory", {"serve", "--data-dir", dataDir_.string()}},
        {"no command", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChildService service(c.args);
        EXPECT_EQ(service.exitStatus(std::chrono::seconds(10)), 2);
        EXPECT_FALSE(service.errors().empty());
    }
}
