/*
 * Answers the HTTP requests of the demo service and ties the server to the API, the files and the
 * web pages. Each request enters through handle(), which passes it to route(); form posts go
 * straight to the API, and the rest goes on to get(). laneOf() decides beforehand whether that
 * happens on the server's loop thread or on a credentials worker, so the log sink must cope with
 * calls from several threads. bind() has to succeed before listen(), because it creates the API
 * object that the handlers use.
 */
#include "DemoService.h"

#include "FileAnswer.h"
#include "ServiceApi.h"
#include "WebPages.h"

#include <algorithm>
#include <regex>

namespace tovika::demo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view jsonType = "application/json; charset=utf-8";
constexpr std::string_view htmlType = "text/html; charset=utf-8";
// What PHP sends when a script sets no header of its own.
constexpr std::string_view phpDefaultType = "text/html; charset=UTF-8";
constexpr std::string_view booksPath = "/api3/books.php";
constexpr std::string_view checkPath = "/api3/check_uncript.php";
constexpr std::string_view updatePath = "/api3/update_uncript.php";

// The limit counts bytes of the text, and the dots come on top: a 20-byte method with limit 16
// gives 19 bytes. Bytes from 0x80 up pass unchanged, so a cut can fall inside a UTF-8 character.
void appendSafe(std::string& out, std::string_view text, std::size_t limit) {
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        // Where char is signed, a UTF-8 byte would be negative and count as a control character
        // without this cast.
        const auto c = static_cast<unsigned char>(text[i]);
        out.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
    }
    if (text.size() > limit) out += "...";
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Lets decode() tell a real escape from a stray percent sign.
    return -1;
}

// Decodes straight into the result: a form's "text" may be megabytes, and every extra
// copy of it counts when several such forms arrive at once.
std::string decode(std::string_view text) {
    std::string out;
    // Decoding never lengthens the text, so this one allocation is enough.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            // Skipping both digits keeps the result from being decoded again: "%2541" becomes
            // "%41", not "A".
            i += 2;
        } else {
            // An incomplete or invalid escape also lands here and stays as written, so "100%"
            // remains "100%".
            out.push_back(c);
        }
    }
    return out;
}

// A query string or a URL-encoded form.
Fields parseFields(std::string_view text) {
    Fields fields;
    while (!text.empty()) {
        // Without a further "&", find() gives npos, and the minimum turns that into the end of the
        // text.
        const std::size_t end = std::min(text.find('&'), text.size());
        const std::string_view pair = text.substr(0, end);
        // The last pair has no separator to drop; the cap keeps remove_prefix() within the view.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        // Splitting comes before decoding, so an encoded "%26" or "%3D" stays part of its value.
        // Only the first "=" separates: "a=b=c" gives the value "b=c", and a bare "a" gets an
        // empty one.
        fields.emplace(decode(pair.substr(0, equals)),
                       equals == std::string_view::npos ? std::string() : decode(pair.substr(equals + 1)));
    }
    return fields;
}
HttpResponse html(int status, std::string body) {
    HttpResponse response;
    response.status = status;
    response.contentType = htmlType;
    response.body = std::move(body);
    return response;
}

DemoServiceOptions withFormLimit(DemoServiceOptions options) {
    // Replaces whatever body limit the caller set, and must happen before Impl is built, since the
    // server takes its limits in the constructor.
    options.limits.request.maxBodyBytes = DemoService::maxFormBytes;
    return options;
}

} // namespace

// The server's callbacks capture this object's address, so it must stay in place. options is
// declared before server because the server is initialised from it. The catalogue and the store
// are only referenced and must outlive the service.
struct DemoService::Impl {
    const Catalogue& catalogue;
    AccountStore& store;
    fs::path contentDir;
    LogSink log;
    DemoServiceOptions options;
    HttpServer server;
    int port = -1;
    // Empty until bind() succeeds, since it needs the base URL with the actual port.
    std::unique_ptr<ServiceApi> api;

    Impl(const Catalogue& c, AccountStore& s, fs::path dir, LogSink sink, DemoServiceOptions o)
        : catalogue(c), store(s), contentDir(std::move(dir)), log(std::move(sink)), options(o),
          server(
              options.limits, [this](const HttpRequest& request) { return handle(request); },
              [](const HttpRequest& request) { return laneOf(request); },
              [this](std::string_view method, std::string_view path, const HttpResponse& response) {
                  if (log) log(logLine(method, path, response.login, response.status));
              }) {}

    // Requests that may check a password go to the low-priority workers.
    static HttpServer::Lane laneOf(const HttpRequest& request) {
        // General requests run on the thread that serves all connections, so a slow password check
        // there would hold up every client.
        if (request.path == checkPath || request.path == updatePath) return HttpServer::Lane::Credentials;
        if (request.path == booksPath) {
            // Empty fields do not count: "login=&pass=" stays in the general lane.
            const Fields fields = parseFields(request.query);
            for (const char* name : {"login", "pass"})
                if (const auto it = fields.find(name); it != fields.end() && !it->second.empty())
                    return HttpServer::Lane::Credentials;
        }
        return HttpServer::Lane::General;
    }

    HttpResponse reply(const ApiReply& answer, bool emptyWhenStored) const {
        HttpResponse response;
        response.status = answer.status;
        response.login = answer.login;
        // The server holds the finished answer until this time, so nothing here has to sleep.
        response.notBefore = answer.notBefore;
        if (options.answerLikePhp) {
            response.contentType = phpDefaultType;
            // The PHP mark report prints nothing once the mark is stored.
            response.body = emptyWhenStored && answer.status == 200 && answer.body.find("PRIZNAK") == std::string::npos
                                ? std::string()
                                : answer.body;
        } else {
            response.contentType = jsonType;
            response.body = answer.body;
        }
        if (log && !answer.note.empty()) {
            std::string line = "note: ";
            // Only the note is cut at 200 bytes; the prefix is not counted.
            appendSafe(line, answer.note, 200);
            log(line);
        }
        return response;
    }

    // The exception text goes to the log while the client gets a fixed message. The server catches
    // exceptions too, but would lose the text.
    HttpResponse handle(const HttpRequest& request) {
        try {
            return route(request);
        } catch (const std::exception& e) {
            if (log) log(std::string("error: ") + e.what());
        } catch (...) {
            if (log) log("error: unknown");
        }
        HttpResponse response;
        response.status = 500;
        response.contentType = "text/plain; charset=utf-8";
        response.body = "internal error\n";
        return response;
    }

    HttpResponse route(const HttpRequest& request) {
        const Caller caller{request.peer};
        const bool head = request.method == "HEAD";
        if (request.method == "POST" && (request.path == checkPath || request.path == updatePath)) {
            const auto type = request.header("content-type");
            // rfind() with position 0 is a prefix test, so a trailing "; charset=UTF-8" is
            // accepted. A request without the header is read as a form as well.
            if (type && type->rfind("application/x-www-form-urlencoded", 0) != 0) return html(415, "");
            const Fields fields = parseFields(request.body);
            return request.path == checkPath ? reply(api->check(fields, caller), false)
                                             : reply(api->update(fields, caller), true);
        }
        if (request.method != "GET" && !head) return html(404, WebPages::notFound());
        // HEAD takes the same way as GET, so its headers describe the full answer; the flag marks
        // that no body is to be sent.
        HttpResponse response = get(request, caller);
        response.headOnly = head;
        return response;
    }

    HttpResponse get(const HttpRequest& request, const Caller& caller) {
        // Compiled once, on first use. The whole path must match and the code is digits only, so
        // no slash or dot from the request gets into the file name.
        static const std::regex package(R"(/packages/(\d{1,9})\.zip)");
        static const std::regex cover(R"(/covers/(\d{1,9})\.png)");
        std::smatch match;
        if (request.path == booksPath) return reply(api->books(parseFields(request.query), caller), false);
        if (std::regex_match(request.path, match, package))
            return file(request, contentDir / (match[1].str() + ".zip"), "application/zip");
        if (std::regex_match(request.path, match, cover)) return coverOf(request, match[1].str());
        // The app's built-in collection (445) has its cover at this fixed address of the service.
        if (request.path == "/upload/iblock/9ca/math_1g_1p.png") return coverOf(request, "445");
        if (request.path == "/contact") {
            HttpResponse response = html(302, "");
            response.headers.emplace_back("Location", "/contact/");
            return response;
        }
        if (auto page = WebPages::page(request.path)) return html(200, *page);
        return html(404, WebPages::notFound());
    }

    HttpResponse file(const HttpRequest& request, const fs::path& path, std::string_view type) const {
        // No answer means there is no such regular file, which becomes a 404.
        if (auto answer = FileAnswer::make(path, type, request.header("range"))) return *answer;
        return html(404, WebPages::notFound());
    }

    HttpResponse coverOf(const HttpRequest& request, const std::string& code) const {
        // A machine without an SVG-to-PNG converter at build time has only the SVG source.
        const fs::path covers = contentDir / "covers";
        // Falls through to the SVG when the PNG is absent; if both are, file() answers 404.
        if (auto png = FileAnswer::make(covers / (code + ".png"), "image/png", request.header("range"))) return *png;
        return file(request, covers / (code + ".svg"), "image/svg+xml");
    }
};

DemoService::DemoService(const Catalogue& catalogue, AccountStore& store, fs::path contentDir, LogSink log,
                         DemoServiceOptions options)
    : impl_(std::make_unique<Impl>(catalogue, store, std::move(contentDir), std::move(log), withFormLimit(options))) {}

DemoService::~DemoService() {
    stop();
}

int DemoService::bind(int port) {
    impl_->port = impl_->server.bind(port);
    if (impl_->port <= 0) {
        // Brings every failure to the one value that marks the service as unbound.
        impl_->port = -1;
        return -1;
    }
    impl_->api = std::make_unique<ServiceApi>(impl_->catalogue, impl_->store, baseUrl(), impl_->options.throttle);
    return impl_->port;
}

bool DemoService::listen() {
    // The port test also ensures that the API object exists before any request arrives. The call
    // blocks until the server's loop ends.
    return impl_->port > 0 && impl_->server.run();
}

void DemoService::stop() {
    // The server never clears its stop flag, so a later listen() returns false.
    impl_->server.stop();
}

bool DemoService::isRunning() const {
    return impl_->server.isRunning();
}

std::string DemoService::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

std::string DemoService::logLine(std::string_view method, std::string_view path, std::string_view login, int status) {
    std::string line;
    // Each part has its own limit, so a long path cannot push out the login or the status. A
    // finished line reads "POST /api3/check_uncript.php login=ann 200".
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
