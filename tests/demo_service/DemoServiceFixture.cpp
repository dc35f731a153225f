/*
 * Runs the service inside the test process, so a test can reach it over HTTP and also look at its
 * log and database file. SetUp prepares the data and binds the port on the test's thread, then
 * leaves listening to a second thread. Log lines pass from the service to the test under
 * logMutex_. TearDown stops the service and joins that thread before it releases the objects.
 */
#include "DemoServiceFixture.h"

#include "Cli.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::ordered_json;

fs::path DemoServiceFixture::sourceDataDir() {
    return fs::path(TOVIKA_SOURCE_DIR) / "tools/demo_service/data";
}

fs::path DemoServiceFixture::contentDir() {
    return TOVIKA_CONTENT_DIR;
}

bool DemoServiceFixture::referenceBuilt() {
    return fs::exists(contentDir() / "9001.zip");
}

void DemoServiceFixture::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "tovika-demo-test.XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards the string holds the real directory name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir_ = pattern;

    // The same set-up as the serve command, with the service's own data files.
    ASSERT_EQ(cli({"marks", "--data-dir", dataDir_.string(), "--login", "pupil"}), 0);
    catalogue_ = std::make_unique<tovika::demo::Catalogue>(
        tovika::demo::Catalogue::fromFile(sourceDataDir() / "collections.json"));
    catalogue_->keepAvailable(contentDir());
    store_ = std::make_unique<tovika::demo::AccountStore>(databaseFile());
    service_ = std::make_unique<tovika::demo::DemoService>(*catalogue_, *store_, contentDir(),
                                                           [this](const std::string& line) {
                                                               std::lock_guard lock(logMutex_);
                                                               log_.push_back(line);
                                                           });
    // Bound before the thread starts, so the port is known and a failure stops the set-up here.
    port_ = service_->bind(0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { service_->listen(); });
    // Listening begins on the other thread, so wait up to 5 seconds for it before a test sends its
    // first request.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!service_->isRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(service_->isRunning());
}

void DemoServiceFixture::TearDown() {
    // The checks are needed because TearDown also runs after an assertion in SetUp failed, when
    // the service or the thread may not exist yet.
    if (service_) service_->stop();
    if (thread_.joinable()) thread_.join();
    service_.reset();
    store_.reset();
    // With an error code, remove_all reports a failed clean-up here instead of throwing.
    std::error_code ignored;
    fs::remove_all(dataDir_, ignored);
}

fs::path DemoServiceFixture::databaseFile() const {
    return dataDir_ / tovika::demo::Cli::databaseName();
}

httplib::Client DemoServiceFixture::client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(5);
    c.set_read_timeout(10);
    return c;
}

ordered_json DemoServiceFixture::signIn(const std::string& login, const std::string& password) const {
    // Encoding keeps a '&' or '%' in a password from changing the query.
    const std::string path = "/api3/books.php?login=" + httplib::detail::encode_query_param(login) +
                             "&pass=" + httplib::detail::encode_query_param(password) +
                             "&imei=0123456789abcdef0123456789abcdef";
    auto res = client().Get(path);
    // Null means no answer or a status other than 200; a 200 whose body is not JSON gives a
    // discarded value instead.
    if (!res || res->status != 200) return nullptr;
    return ordered_json::parse(res->body, nullptr, false);
}

std::pair<int, ordered_json> DemoServiceFixture::postForm(const std::string& path,
                                                          const httplib::Params& fields) const {
    auto res = client().Post(path, fields);
    // Status 0 stands for a request that got no answer at all.
    if (!res) return {0, nullptr};
    auto body = ordered_json::parse(res->body, nullptr, false);
    return {res->status, body.is_discarded() ? ordered_json(nullptr) : body};
}

httplib::Params DemoServiceFixture::form(const std::string& login, const std::string& password,
                                         const ordered_json& books, const char* logout) {
    httplib::Params fields;
    // Without a logout value the field is left out, not sent empty.
    if (logout) fields.emplace("logout", logout);
    fields.emplace("login", login);
    fields.emplace("pass", password);
    fields.emplace("imei", "0123456789abcdef0123456789abcdef");
    fields.emplace("text", ordered_json{{"books", books}}.dump());
    return fields;
}

int DemoServiceFixture::cli(const std::vector<std::string>& args, const std::string& input, std::string* out) const {
    std::istringstream in(input);
    std::ostringstream output, errors;
    const int status = tovika::demo::Cli::run(args, in, output, errors);
    // Errors follow the whole normal output, not in the order in which the two were written.
    if (out) *out = output.str() + errors.str();
    return status;
}

std::vector<std::string> DemoServiceFixture::logLines(std::size_t atLeast) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        {
            // The inner block frees the lock before the sleep, so that the service can add lines
            // meanwhile. After 5 seconds the list is returned even if it is shorter than asked.
            std::lock_guard lock(logMutex_);
            if (log_.size() >= atLeast || std::chrono::steady_clock::now() > deadline) return log_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
