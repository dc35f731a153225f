#include "DemoService.h"

#include "ServiceApi.h"
#include "WebPages.h"

#include <httplib.h>

#include <fstream>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <sys/socket.h>

namespace tovika::demo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view jsonType = "application/json; charset=utf-8";
constexpr std::string_view htmlType = "text/html; charset=utf-8";
constexpr std::size_t fileChunk = 64 * 1024;

void appendSafe(std::string& out, std::string_view text, std::size_t limit) {
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
    }
    if (text.size() > limit) out += "...";
}

// Streams the file in chunks, so a large archive never sits in memory whole.
bool serveFile(httplib::Response& res, const fs::path& file, const std::string& type) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return false;
    const auto size = fs::file_size(file, error);
    if (error) return false;
    auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
    if (!*in) return false;
    res.set_content_provider(static_cast<std::size_t>(size), type,
                             [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 std::vector<char> buffer(std::min(length, fileChunk));
                                 in->clear();
                                 in->seekg(static_cast<std::streamoff>(offset));
                                 in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                                 const auto got = in->gcount();
                                 if (got <= 0) return false;
                                 return sink.write(buffer.data(), static_cast<std::size_t>(got));
                             });
    return true;
}

Fields toFields(const httplib::Params& params) {
    return Fields(params.begin(), params.end());
}

} // namespace

struct DemoService::Impl {
    const Catalogue& catalogue;
    AccountStore& store;
    fs::path contentDir;
    LogSink log;
    httplib::Server server;
    int port = -1;
    std::unique_ptr<ServiceApi> api;

    // The login a handler saw, kept until the logger writes the request's line.
    std::mutex loginsMutex;
    std::unordered_map<const httplib::Request*, std::string> logins;

    Impl(const Catalogue& c, AccountStore& s, fs::path dir, LogSink sink)
        : catalogue(c), store(s), contentDir(std::move(dir)), log(std::move(sink)) {}

    void remember(const httplib::Request& req, const std::string& login) {
        std::lock_guard lock(loginsMutex);
        logins[&req] = login;
    }

    std::string takeLogin(const httplib::Request& req) {
        std::lock_guard lock(loginsMutex);
        const auto it = logins.find(&req);
        if (it == logins.end()) return {};
        std::string login = std::move(it->second);
        logins.erase(it);
        return login;
    }

    void reply(const httplib::Request& req, httplib::Response& res, const ApiReply& answer) {
        remember(req, answer.login);
        res.status = answer.status;
        res.set_content(answer.body, std::string(jsonType));
    }

    // The API's forms are read here rather than by the library, whose own form reader
    // refuses bodies above 8 KB: a sign-out carrying many marks is larger than that.
    void postForm(const std::string& pattern, ApiReply (ServiceApi::*call)(const Fields&) const) {
        server.Post(pattern, [this, call](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
            std::string body;
            bool tooLarge = false;
            reader([&](const char* data, std::size_t length) {
                if (body.size() + length > maxFormBytes) {
                    tooLarge = true;
                    return false;
                }
                body.append(data, length);
                return true;
            });
            if (tooLarge) {
                res.status = 413;
                return;
            }
            httplib::Params params;
            httplib::detail::parse_query_text(body, params);
            reply(req, res, (api.get()->*call)(toFields(params)));
        });
    }

    void routes() {
        server.Get("/api3/books.php", [this](const httplib::Request& req, httplib::Response& res) {
            reply(req, res, api->books(toFields(req.params)));
        });
        postForm("/api3/check_uncript.php", &ServiceApi::check);
        postForm("/api3/update_uncript.php", &ServiceApi::update);

        server.Get(R"(/packages/(\d{1,9})\.zip)", [this](const httplib::Request& req, httplib::Response& res) {
            if (!serveFile(res, contentDir / (req.matches[1].str() + ".zip"), "application/zip")) res.status = 404;
        });
        server.Get(R"(/covers/(\d{1,9})\.png)", [this](const httplib::Request& req, httplib::Response& res) {
            serveCover(res, req.matches[1].str());
        });
        // The app's built-in collection (445) has its cover at this fixed address of the service.
        server.Get("/upload/iblock/9ca/math_1g_1p.png",
                   [this](const httplib::Request&, httplib::Response& res) { serveCover(res, "445"); });
        server.Get("/contact", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/contact/"); });
        server.Get(R"(/.*)", [](const httplib::Request& req, httplib::Response& res) {
            if (auto html = WebPages::page(req.path)) {
                res.set_content(*html, std::string(htmlType));
            } else {
                res.status = 404;
                res.set_content(WebPages::notFound(), std::string(htmlType));
            }
        });

        server.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "unknown";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {}
            if (log) log("error: " + what);
            res.status = 500;
            res.set_content("internal error\n", "text/plain; charset=utf-8");
        });
        server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            const std::string login = takeLogin(req);
            if (log) log(logLine(req.method, req.path, login, res.status));
        });
    }

    void serveCover(httplib::Response& res, const std::string& code) {
        // A machine without an SVG-to-PNG converter at build time has only the SVG source.
        const fs::path covers = contentDir / "covers";
        if (!serveFile(res, covers / (code + ".png"), "image/png") &&
            !serveFile(res, covers / (code + ".svg"), "image/svg+xml"))
            res.status = 404;
    }
};

DemoService::DemoService(const Catalogue& catalogue, AccountStore& store, fs::path contentDir, LogSink log)
    : impl_(std::make_unique<Impl>(catalogue, store, std::move(contentDir), std::move(log))) {
    // The library's default also sets SO_REUSEPORT, which lets a second service bind the
    // same port and silently take half of the requests (with another database). Only
    // SO_REUSEADDR is kept: a restarted service may take its port back at once.
    impl_->server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    impl_->server.set_payload_max_length(maxFormBytes);
    impl_->server.set_read_timeout(10, 0);
    impl_->server.set_write_timeout(30, 0);
    impl_->routes();
}

DemoService::~DemoService() {
    stop();
}

int DemoService::bind(int port) {
    auto& server = impl_->server;
    const bool bound = port == 0 ? (impl_->port = server.bind_to_any_port("127.0.0.1")) > 0
                                 : server.bind_to_port("127.0.0.1", port) && (impl_->port = port) > 0;
    if (!bound) {
        impl_->port = -1;
        return -1;
    }
    impl_->api = std::make_unique<ServiceApi>(impl_->catalogue, impl_->store, baseUrl());
    return impl_->port;
}

bool DemoService::listen() {
    return impl_->port > 0 && impl_->server.listen_after_bind();
}

void DemoService::stop() {
    if (impl_->server.is_running()) impl_->server.stop();
}

bool DemoService::isRunning() const {
    return impl_->server.is_running();
}

std::string DemoService::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

std::string DemoService::logLine(std::string_view method, std::string_view path, std::string_view login, int status) {
    std::string line;
    appendSafe(line, method, 16);
    line += ' ';
    appendSafe(line, path, 200);
    if (!login.empty()) {
        line += " login=";
        appendSafe(line, login, 64);
    }
    line += ' ';
    line += std::to_string(status);
    return line;
}

} // namespace tovika::demo
