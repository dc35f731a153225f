// The API under abuse: credentials with control characters, password guessing, endless
// marks, byte ranges; and answers in the form a default PHP service gives them.
#include "ChildService.h"
#include "RawHttp.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace {

const std::string publicCatalogue = "/api3/books.php?login=&pass=&imei=0123456789abcdef";

std::string signInPath(const std::string& login, const std::string& password) {
    return "/api3/books.php?login=" + httplib::detail::encode_query_param(login) +
           "&pass=" + httplib::detail::encode_query_param(password) + "&imei=0123456789abcdef";
}

httplib::Params reportForm(const std::string& login, const std::string& password, const ordered_json& tasks) {
    return {{"login", login},
            {"pass", password},
            {"imei", "abc"},
            {"text", ordered_json{{"books", {{{"book_ID", "101"}, {"task", tasks}}}}}.dump()}};
}

ordered_json tasksFrom(int first, int count, const char* mark) {
    ordered_json tasks = ordered_json::array();
    for (int i = first; i < first + count; ++i) tasks.push_back({{"task_ID", std::to_string(i)}, {"mark", mark}});
    return tasks;
}

} // namespace

class GuardedApi : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tovika-demo-guarded.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
    }
    void TearDown() override {
        service_.reset();
        fs::remove_all(dataDir_);
    }

    void start(std::vector<std::string> extra = {}) {
        service_ = std::make_unique<ChildService>(serveArgs(dataDir_, std::move(extra)));
        port_ = service_->waitForPort();
        ASSERT_GT(port_, 0);
    }

    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30);
        return c;
    }

    fs::path dataDir_;
    std::unique_ptr<ChildService> service_;
    int port_ = -1;
};

TEST_F(GuardedApi, CredentialsWithControlCharactersNeverSignIn) {
    start();
    struct Case {
        const char* what;
        std::string login;
        std::string password;
    };
    const Case cases[] = {
        {"NUL after the password", "pupil", std::string("tovika\0", 7)},
        {"several NULs after the password", "pupil", std::string("tovika\0\0\0\0", 10)},
        {"a NUL inside the login", std::string("pupil\0", 6), "tovika"},
        {"a line break after the password", "pupil", "tovika\n"},
        {"an escape in the password", "pupil", "tovika\x1b"},
        {"a password that is not UTF-8", "pupil", "tovika\xff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto res = client().Get(signInPath(c.login, c.password));
        ASSERT_TRUE(res);
        EXPECT_EQ(ordered_json::parse(res->body), (ordered_json{{"PRIZNAK", "1"}}));
        const auto report =
            client().Post("/api3/update_uncript.php", reportForm(c.login, c.password, tasksFrom(11, 1, "4")));
        ASSERT_TRUE(report);
        EXPECT_EQ(ordered_json::parse(report->body), (ordered_json{{"PRIZNAK", "1"}}));
    }
    const auto right = client().Get(signInPath("pupil", "tovika"));
    ASSERT_TRUE(right);
    EXPECT_FALSE(ordered_json::parse(right->body).contains("PRIZNAK")) << "the real password still signs in";
}

TEST_F(GuardedApi, RangesAreAnsweredRightOrIgnored) {
    start();
    const std::string path = "/packages/101.zip";
    std::ifstream in(fs::path(TOVIKA_CONTENT_DIR) / "101.zip", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 100u);
    const std::string size = std::to_string(whole.size());
    struct Case {
        std::string range;
        int status;
        std::string body;
        std::string contentRange;
    };
    const Case cases[] = {
        {"bytes=0-9", 206, whole.substr(0, 10), "bytes 0-9/" + size},
        {"bytes=10-", 206, whole.substr(10), "bytes 10-" + std::to_string(whole.size() - 1) + "/" + size},
        {"bytes=-5", 206, whole.substr(whole.size() - 5),
         "bytes " + std::to_string(whole.size() - 5) + "-" + std::to_string(whole.size() - 1) + "/" + size},
        {"bytes=5-999999999", 206, whole.substr(5), "bytes 5-" + std::to_string(whole.size() - 1) + "/" + size},
        {"bytes=" + size + "-", 416, "", "bytes */" + size},
        {"bytes=99999999999999999999999-", 416, "", "bytes */" + size},
        {"bytes=0-1,5-6", 200, whole, ""},
        {"bytes=9-2", 200, whole, ""},
        {"lines=1-2", 200, whole, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        const auto res = client().Get(path, {{"Range", c.range}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->body, c.body);
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange);
    }
}

TEST_F(GuardedApi, MarksBeyondTheCapPerCollectionAreRefusedAndLogged) {
    start({"--max-tasks-per-collection", "20"});
    const auto first = client().Post("/api3/check_uncript.php", reportForm("pupil", "tovika", tasksFrom(1, 30, "3")));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    const auto stored = ordered_json::parse(first->body)["books"][0]["task"];
    EXPECT_EQ(stored.size(), 20u);
    // A task already stored still takes a better mark at the cap.
    auto better = tasksFrom(1, 1, "4");
    better.push_back({{"task_ID", "31"}, {"mark", "4"}});
    const auto second = client().Post("/api3/check_uncript.php", reportForm("pupil", "tovika", better));
    ASSERT_TRUE(second);
    const auto tasks = ordered_json::parse(second->body)["books"][0]["task"];
    EXPECT_EQ(tasks.size(), 20u);
    EXPECT_EQ(tasks[0], (ordered_json{{"task_ID", "1"}, {"mark", "4"}}));

    service_->signal(SIGTERM);
    ASSERT_EQ(service_->exitStatus(5s), 0);
    const std::string log = service_->errors();
    EXPECT_NE(log.find("refused 10 marks beyond the cap"), std::string::npos) << log;
    EXPECT_NE(log.find("refused 1 marks beyond the cap"), std::string::npos) << log;
}

TEST_F(GuardedApi, GuessingIsSlowedWhileOthersStayFast) {
    // Short delays keep the test brief; the doubling and the cap work as with the defaults.
    start({"--guess-delay-ms", "100", "--guess-delay-max-ms", "250"});
    std::atomic<bool> guessing{false};
    std::atomic<bool> done{false};
    std::vector<double> quietMillis, busyMillis;
    std::thread reader([&] {
        httplib::Client c("127.0.0.1", port_);
        c.set_keep_alive(true);
        for (int i = 0; i < 20000 && !done; ++i) {
            const bool busy = guessing;
            const auto before = Clock::now();
            const auto res = c.Get(publicCatalogue);
            const double millis = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
            (busy ? busyMillis : quietMillis).push_back(res && res->status == 200 ? millis : 1e9);
            std::this_thread::sleep_for(5ms);
        }
    });
    std::this_thread::sleep_for(1500ms);
    guessing = true;
    const auto started = Clock::now();
    int refused = 0;
    httplib::Client guesser("127.0.0.1", port_);
    guesser.set_keep_alive(true);
    guesser.set_read_timeout(30);
    for (int i = 0; i < 100 && Clock::now() - started < 40s; ++i) {
        const auto res = guesser.Get(signInPath("olena@example.com", "guess-" + std::to_string(i)));
        if (res && ordered_json::parse(res->body) == ordered_json{{"PRIZNAK", "1"}}) ++refused;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    done = true;
    reader.join();

    EXPECT_EQ(refused, 100);
    EXPECT_GE(seconds, 10.0) << "100 wrong passwords for one login";
    ASSERT_GT(quietMillis.size(), 50u);
    ASSERT_GT(busyMillis.size(), 100u);
    const auto p99 = [](std::vector<double> millis) {
        std::sort(millis.begin(), millis.end());
        return millis[millis.size() * 99 / 100];
    };
    // On a machine busy with other work the catalogue is slower with or without guessing;
    // only the delay the guessing adds is the service's. When guesses shared the workers with
    // the catalogue it waited behind the password hash, hundreds of milliseconds; the margin
    // here is wide enough for a loaded test machine and still far below that. The figure on a
    // quiet machine comes from the load benchmark.
    const double quiet = p99(quietMillis);
    EXPECT_LT(p99(busyMillis), std::max(50.0, 4 * quiet)) << "public catalogue p99 in ms; without guessing " << quiet;
}

TEST_F(GuardedApi, AnswersLikeADefaultPhpServiceWhenAsked) {
    start({"--answer-like-php"});
    const auto books = client().Get(signInPath("pupil", "tovika"));
    ASSERT_TRUE(books);
    EXPECT_EQ(books->get_header_value("Content-Type"), "text/html; charset=UTF-8");
    EXPECT_TRUE(ordered_json::parse(books->body).contains("PATH"));

    struct Case {
        const char* what;
        std::string path;
        httplib::Params form;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"a stored mark report prints nothing", "/api3/update_uncript.php",
         reportForm("pupil", "tovika", tasksFrom(11, 1, "4")), 200, ""},
        {"a refused report still says why", "/api3/update_uncript.php",
         reportForm("pupil", "wrong", tasksFrom(11, 1, "4")), 200, R"({"PRIZNAK":"1"})"},
        {"a results check carries the marks", "/api3/check_uncript.php",
         reportForm("pupil", "tovika", ordered_json::array()), 200,
         R"({"books":[{"book_ID":"101","task":[{"task_ID":"11","mark":"4"}]}]})"},
        {"a malformed report",
         "/api3/check_uncript.php",
         {{"login", "pupil"}, {"pass", "tovika"}, {"imei", "abc"}, {"text", "{"}},
         400,
         R"({"PRIZNAK":"2"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto res = client().Post(c.path, c.form);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->body, c.body);
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=UTF-8");
    }
}
