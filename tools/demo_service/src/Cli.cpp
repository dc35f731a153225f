/*
 * Implements the command line of the service: it runs the server, adds an account, sets or removes
 * homework, or prints the marks of a login. Arguments are first split into a command, named values
 * and switches, and the chosen command then checks the values it needs. All four commands open the
 * database through openStore(), which also seeds the accounts of the data file. Results go to the
 * output stream and complaints to the error stream, and the return value becomes the outcome: 0
 * for success, 1 for failure, 2 for wrong usage.
 */
#include "Cli.h"

#include "AccountStore.h"
#include "Catalogue.h"
#include "DemoService.h"
#include "ResultsDocument.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include <pthread.h>
#include <unistd.h>

#ifndef TOVIKA_DEMO_DATA_DIR
// Used when the build does not define the directory; being relative, it depends on the directory
// the program is started from.
#define TOVIKA_DEMO_DATA_DIR "data"
#endif

namespace tovika::demo {
namespace {

namespace fs = std::filesystem;

constexpr int usageError = 2;

struct Options {
    std::string command;
    std::map<std::string, std::string> values;
    std::set<std::string> switches;

    // With no fallback given, an absent option and an empty value look the same, and the callers
    // treat both as not set.
    std::string get(const std::string& name, const std::string& fallback = {}) const {
        const auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
};

// Returns false after writing the reason to err. If an option is repeated, the last value wins.
bool parse(const std::vector<std::string>& args, Options& options, std::ostream& err) {
    if (args.empty()) {
        err << "usage: tovika-demo-service serve|add-account|homework|marks --data-dir DIR ...\n";
        return false;
    }
    options.command = args[0];
    // The loop steps by two for an option and its value, while the inner loop steps by one for
    // each switch. In "serve --port 0 --answer-like-php --content x" the pairs start at 1 and 4
    // and the switch is taken at 3.
    for (std::size_t i = 1; i < args.size(); i += 2) {
        // Switches stand alone; every other option takes a value.
        while (i < args.size() && args[i] == "--answer-like-php") options.switches.insert(args[i++].substr(2));
        // Switches at the end can use up the arguments, and args[i] would then be out of range.
        if (i >= args.size()) break;
        if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size()) {
            err << "expected --option value, got " << args[i] << "\n";
            return false;
        }
        options.values[args[i].substr(2)] = args[i + 1];
    }
    if (options.get("data-dir").empty()) {
        err << "--data-dir is required\n";
        return false;
    }
    return true;
}

fs::path catalogDir(const Options& options) {
    return options.get("catalog", TOVIKA_DEMO_DATA_DIR);
}

// Accepts plain digits only, so signs and spaces give no value. The limit of nine digits keeps
// std::stoi from overflowing, as 999999999 fits a 32-bit int.
std::optional<int> toInt(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi(text);
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Opens the database and brings in the accounts of the data files; accounts added on
// the command line before stay as they are.
std::unique_ptr<AccountStore> openStore(const Options& options) {
    const fs::path dataDir = options.get("data-dir");
    // Creates missing parent directories too and accepts one that already exists, so a first start
    // needs no preparation.
    fs::create_directories(dataDir);
    // Leaving the option out selects the default, while a value that is not a number in range is
    // an error and never falls back silently.
    const std::string cap = options.get("max-tasks-per-collection");
    const auto maxTasks =
        cap.empty() ? std::optional<int>(AccountStore::defaultMaxTasksPerCollection) : toInt(cap, 1, 1000000);
    if (!maxTasks) throw std::invalid_argument("--max-tasks-per-collection takes a number from 1 to 1000000");
    auto store = std::make_unique<AccountStore>(dataDir / Cli::databaseName(), static_cast<std::size_t>(*maxTasks));
    store->seed(AccountStore::readAccountsFile(catalogDir(options) / "accounts.json"));
    return store;
}

// The limits a school may want to tune, and tests shorten; each in milliseconds.
bool serviceOptions(const Options& options, DemoServiceOptions& service, std::ostream& err) {
    struct Millis {
        const char* name;
        std::chrono::milliseconds* target;
    };
    // The pointers lead into the caller's settings, so the loop below writes there directly. An
    // option that is not given leaves the value already present.
    const Millis millis[] = {
        {"header-timeout-ms", &service.limits.headerTimeout}, {"body-timeout-ms", &service.limits.bodyTimeout},
        {"idle-timeout-ms", &service.limits.idleTimeout},     {"guess-delay-ms", &service.throttle.firstDelay},
        {"guess-delay-max-ms", &service.throttle.maxDelay},
    };
    for (const auto& [name, target] : millis) {
        const std::string text = options.get(name);
        if (text.empty()) continue;
        const auto value = toInt(text, 1, 3600 * 1000);
        if (!value) {
            err << "--" << name << " takes milliseconds from 1 to 3600000\n";
            return false;
        }
        *target = std::chrono::milliseconds(*value);
    }
    service.answerLikePhp = options.switches.count("answer-like-php") > 0;
    return true;
}

int serve(const Options& options, std::ostream& out, std::ostream& err) {
    // The default passes through the same check as a typed value. Port 0 is allowed and by
    // convention lets the system pick a free port, so the address is printed after binding.
    const auto port = toInt(options.get("port", "8765"), 0, 65535);
    if (!port || options.get("content").empty()) {
        err << "serve needs --content DIR and a --port from 0 to 65535\n";
        return usageError;
    }
    DemoServiceOptions serviceSettings;
    if (!serviceOptions(options, serviceSettings, err)) return usageError;
    const fs::path content = options.get("content");
    auto catalogue = Catalogue::fromFile(catalogDir(options) / "collections.json");
    auto store = openStore(options);
    // Declared before the service, as are the catalogue and the store, so all of them are
    // destroyed after it and the log callback never meets a dead mutex. The lock keeps lines from
    // different threads whole.
    std::mutex logMutex;
    DemoService service(
        catalogue, *store, content,
        [&](const std::string& line) {
            std::lock_guard lock(logMutex);
            err << line << std::endl;
        },
        serviceSettings);
    // Runs before the server listens, so the list is final when requests start.
    for (int code : catalogue.keepAvailable(content))
        err << "collection " << code << " left out: no " << (content / (std::to_string(code) + ".zip")).string()
            << "\n";

    // SIGINT and SIGTERM are taken by one thread that stops the server, so requests in
    // flight finish and the database closes cleanly. Blocked before any other thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // New threads inherit this mask. Without it a worker thread could receive the signal, and its
    // default action would end the process at once.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    if (service.bind(*port) < 0) {
        err << "cannot listen on 127.0.0.1:" << *port << "\n";
        return 1;
    }
    out << "listening on " << service.baseUrl() << " (database in " << options.get("data-dir") << ")" << std::endl;
    // Written by the waiting thread and read by this one, hence atomic.
    std::atomic<bool> signalled{false};
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        // Set before stop(), so when listen() returns because of that stop, the check below sees
        // it and sends no second signal.
        signalled = true;
        service.stop();
    });
    const bool served = service.listen();
    // The server can also end on its own; wake the waiter then. The signal stays blocked,
    // so if it arrives after the waiter is gone it is simply never delivered.
    if (!signalled) kill(getpid(), SIGTERM);
    // The thread uses local variables by reference, so it has to finish before this function
    // returns.
    waiter.join();
    return served ? 0 : 1;
}

// All input is checked before the database is opened, so a usage error leaves it untouched.
int addAccount(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    Account account;
    account.login = options.get("login");
    if (!AccountStore::isValidLogin(account.login)) {
        err << "add-account needs a --login of 1 to 254 printable characters in UTF-8\n";
        return usageError;
    }
    // An empty option yields no pieces and so no collections. An empty piece between two commas
    // fails in toInt() and is reported.
    std::istringstream codes(options.get("collections"));
    for (std::string piece; std::getline(codes, piece, ',');) {
        const auto code = toInt(piece, 1, 999999999);
        if (!code) {
            err << "--collections takes codes separated by commas\n";
            return usageError;
        }
        account.collections.push_back(*code);
    }
    // The password comes on standard input: an argument would show in the process list.
    std::string password;
    // Only the first line is read. The check after it drops the carriage return that Windows line
    // ends leave behind, which would otherwise count as a control character.
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.empty()) {
        err << "add-account reads the password from standard input; it was empty\n";
        return usageError;
    }
    if (!AccountStore::isValidPassword(password)) {
        err << "the password must be UTF-8 text without control characters\n";
        return usageError;
    }
    account.password = PasswordHasher::hash(password);
    // If the login exists already, its password and collections are replaced.
    openStore(options)->put(account);
    // Uses the member names that readAccountsFile() expects, so the printed entry can be added to
    // accounts.json. It holds the salt and hash, not the password.
    const nlohmann::ordered_json entry = {{"login", account.login},
                                          {"salt", account.password.salt},
                                          {"iterations", account.password.iterations},
                                          {"hash", account.password.hash},
                                          {"collections", account.collections}};
    out << entry.dump(2) << "\n";
    return 0;
}

int homework(const Options& options, std::ostream& out, std::ostream& err) {
    // Both "9001tt501" and "9001home501" give collection 9001 and task 501. Nine digits at most
    // keep the collection within an int. The match refers to the characters of the task string,
    // which has to live as long as the match is used.
    static const std::regex key(R"((\d{1,9})(tt|home)(\d{1,18}))");
    std::smatch match;
    const std::string task = options.get("task");
    const auto marker = toInt(options.get("marker", "1"), 0, 999999999);
    if (!std::regex_match(task, match, key) || !marker) {
        err << "homework needs --task CODEttID (for example 9001tt501) and a --marker of 0 or more\n";
        return usageError;
    }
    const int book = std::stoi(match[1].str());
    // The collection is checked before the store is opened, so a wrong code creates no database.
    const auto catalogue = Catalogue::fromFile(catalogDir(options) / "collections.json");
    if (!catalogue.find(book)) {
        err << "no collection " << book << " in the catalogue\n";
        return 1;
    }
    auto store = openStore(options);
    const std::string login = options.get("login");
    // The tasks table has no foreign key to accounts, so without this check homework for a
    // mistyped login would be stored.
    if (!store->find(login)) {
        err << "no account " << login << "\n";
        return 1;
    }
    store->setHomework(login, book, match[3].str(), *marker);
    // Prints the "home" form whichever form was typed; a marker of 0 means removal.
    out << (*marker ? "homework set: " : "homework removed: ") << book << "home" << match[3].str() << "\n";
    return 0;
}

int marks(const Options& options, std::ostream& out, std::ostream& err) {
    const auto catalogue = Catalogue::fromFile(catalogDir(options) / "collections.json");
    auto store = openStore(options);
    const std::string login = options.get("login");
    if (!store->find(login)) {
        err << "no account " << login << "\n";
        return 1;
    }
    std::vector<std::pair<int, std::vector<TaskState>>> books;
    // Follows the order of the catalogue file and includes collections without any stored task,
    // whose list is then empty.
    for (const auto& c : catalogue.collections()) books.emplace_back(c.code, store->tasks(login, c.code));
    out << ResultsDocument::answer(books).dump(2) << "\n";
    return 0;
}

} // namespace

int Cli::run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    Options options;
    if (!parse(args, options, err)) return usageError;
    // Turns exceptions from files, JSON and the database into a message and 1. The refusal of
    // --max-tasks-per-collection is thrown as well, so it also ends with 1 and not with
    // usageError.
    try {
        if (options.command == "serve") return serve(options, out, err);
        if (options.command == "add-account") return addAccount(options, in, out, err);
        if (options.command == "homework") return homework(options, out, err);
        if (options.command == "marks") return marks(options, out, err);
        err << "unknown command " << options.command << "\n";
        return usageError;
    } catch (const std::exception& e) {
        err << "error: " << e.what() << "\n";
        return 1;
    }
}

} // namespace tovika::demo
