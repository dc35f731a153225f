#pragma once

#include "AccountStore.h"
#include "Catalogue.h"
#include "DemoService.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// Starts the demo service in this process on a free loopback port, with the repository's
/// data files, the built packages and a fresh database in a scratch directory; every
/// test talks to it over real HTTP.
class DemoServiceFixture : public ::testing::Test {
public:
    static std::filesystem::path sourceDataDir();

protected:
    void SetUp() override;
    void TearDown() override;

    static std::filesystem::path contentDir();
    /// True when the reference package 9001 was built beside 101.
    static bool referenceBuilt();

    httplib::Client client() const;
    /// GET books.php with the three query keys, percent-encoded; the parsed answer.
    nlohmann::ordered_json signIn(const std::string& login, const std::string& password) const;
    /// POSTs a URL-encoded form; returns the status and the parsed body (null when not JSON).
    std::pair<int, nlohmann::ordered_json> postForm(const std::string& path, const httplib::Params& form) const;
    /// The form of a results check or mark report: "text" is `books` under "books".
    static httplib::Params form(const std::string& login, const std::string& password,
                                const nlohmann::ordered_json& books, const char* logout = nullptr);
    /// Runs the command line in-process; returns the exit status, output in `out`.
    int cli(const std::vector<std::string>& args, const std::string& input = {}, std::string* out = nullptr) const;

    /// The log so far, once it holds at least `atLeast` lines (the line of a request is
    /// written just after its answer went out) or a few seconds have passed.
    std::vector<std::string> logLines(std::size_t atLeast = 0) const;
    std::string baseUrl() const { return service_->baseUrl(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    std::filesystem::path databaseFile() const;

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<tovika::demo::Catalogue> catalogue_;
    std::unique_ptr<tovika::demo::AccountStore> store_;
    std::unique_ptr<tovika::demo::DemoService> service_;
    std::thread thread_;
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
    int port_ = -1;
};
