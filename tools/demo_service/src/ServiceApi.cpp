/*
 * Answers the catalogue and marks requests with an HTTP status and a JSON body. Each call first
 * runs identify(), which sorts the caller into anonymous, signed in or refused and asks the
 * throttle before a password is checked; allowedCodes() then settles which collections the caller
 * may use. Both marks calls share exchangeMarks(), which stores before it reads, so that the
 * answer reflects what was just reported. Nothing here waits: a delayed refusal carries its time
 * in notBefore for whoever sends the reply.
 */
#include "ServiceApi.h"

#include "ResultsDocument.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace tovika::demo {
namespace {

std::string field(const Fields& fields, const std::string& name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

// Builds the replies that carry no data: "1" goes with a refused caller, "2" with text that is too
// long or malformed.
ApiReply status(int httpStatus, const char* code, std::string login,
                std::chrono::steady_clock::time_point notBefore = {}) {
    return {httpStatus, nlohmann::ordered_json{{"PRIZNAK", code}}.dump(), std::move(login), notBefore, {}};
}

} // namespace

// Keeps references to the catalogue and the store, so both must outlive this object.
ServiceApi::ServiceApi(const Catalogue& catalogue, AccountStore& store, std::string baseUrl, ThrottleSettings throttle)
    : catalogue_(catalogue), store_(store), baseUrl_(std::move(baseUrl)), throttle_(throttle) {}

// Only two empty fields make a caller anonymous; a login without a password, or the reverse, goes
// on to the checks below. `notBefore` is left alone unless the throttle is asked.
ServiceApi::Identity ServiceApi::identify(const Fields& fields, const Caller& caller, std::optional<Account>& account,
                                          std::chrono::steady_clock::time_point& notBefore) const {
    const std::string login = field(fields, "login");
    const std::string password = field(fields, "pass");
    if (login.empty() && password.empty()) return Identity::Anonymous;
    // A login or password no account can have is refused before anything is counted or hashed.
    if (!AccountStore::isValidLogin(login) || !AccountStore::isValidPassword(password)) return Identity::Refused;
    const auto now = std::chrono::steady_clock::now();
    // Must come before authenticate(), so that a throttled attempt costs no password check. The
    // outcome is reported with the same `now`, so a delay counts from the start of the attempt.
    if (!throttle_.admit(login, caller.address, now, notBefore)) return Identity::Refused;
    account = store_.authenticate(login, password);
    if (account)
        throttle_.succeeded(login);
    else
        throttle_.failed(login, caller.address, now);
    return account ? Identity::Account : Identity::Refused;
}

std::vector<int> ServiceApi::allowedCodes(const std::optional<Account>& account) const {
    // Catalogue order, so that the answer reads the same whichever list named a collection.
    std::vector<int> codes;
    for (const auto& c : catalogue_.collections()) {
        // With 101 free, 102 and 103 not free, and an account owning 103, the result is 101, 103;
        // without an account it is 101 alone.
        const bool owned = account && std::count(account->collections.begin(), account->collections.end(), c.code);
        if (c.free || owned) codes.push_back(c.code);
    }
    return codes;
}

ApiReply ServiceApi::books(const Fields& fields, const Caller& caller) const {
    std::optional<Account> account;
    const std::string login = field(fields, "login");
    std::chrono::steady_clock::time_point notBefore{};
    if (identify(fields, caller, account, notBefore) == Identity::Refused) return status(200, "1", login, notBefore);
    const std::string salt = account ? account->password.salt : std::string();
    const auto answer = catalogue_.answer(allowedCodes(account), baseUrl_ + "/packages/", baseUrl_ + "/covers/", salt);
    return {200, answer.dump(), login};
}

ApiReply ServiceApi::exchangeMarks(const Fields& fields, const Caller& caller, bool anonymousAllowed) const {
    std::optional<Account> account;
    const std::string login = field(fields, "login");
    std::chrono::steady_clock::time_point notBefore{};
    const Identity identity = identify(fields, caller, account, notBefore);
    if (identity == Identity::Refused || (identity == Identity::Anonymous && !anonymousAllowed))
        return status(200, "1", login, notBefore);
    const auto text = fields.find("text");
    // Tested before parsing, so that a large form from an anonymous caller costs no parse; exactly
    // 65536 bytes still pass.
    if (!account && text != fields.end() && text->second.size() > maxAnonymousText) return status(413, "2", login);
    // A missing field is read as empty text, which is not valid JSON, so it ends in the 400 below.
    const auto reported = ResultsDocument::parse(text == fields.end() ? std::string_view() : text->second);
    if (!reported) return status(400, "2", login);
    std::string note;

    const auto allowed = allowedCodes(account);
    const auto mayUse = [&](int code) { return std::find(allowed.begin(), allowed.end(), code) != allowed.end(); };
    std::vector<std::pair<int, std::vector<TaskState>>> books;
    std::set<int> answered;
    if (account) {
        // Marks for a collection the account may not use are dropped, not stored.
        std::vector<ReportedBook> kept;
        std::copy_if(reported->begin(), reported->end(), std::back_inserter(kept),
                     [&](const ReportedBook& book) { return mayUse(book.book); });
        // Has to run before the tasks are read below. A count of zero leaves the note empty.
        if (const auto refused = store_.recordMarks(account->login, kept))
            note = "refused " + std::to_string(refused) + " marks beyond the cap of tasks per collection";
    }
    for (const auto& book : *reported) {
        // A collection named twice is answered once, at its first place, though the marks of both
        // entries went to the store.
        if (!answered.insert(book.book).second) continue;
        std::vector<TaskState> tasks;
        // A collection the caller may not use is still listed, with an empty task list.
        if (account && mayUse(book.book)) tasks = store_.tasks(account->login, book.book);
        books.emplace_back(book.book, std::move(tasks));
    }
    return {200, ResultsDocument::answer(books).dump(), login, {}, std::move(note)};
}

ApiReply ServiceApi::check(const Fields& fields, const Caller& caller) const {
    return exchangeMarks(fields, caller, true);
}

ApiReply ServiceApi::update(const Fields& fields, const Caller& caller) const {
    // A mark from a device nobody is signed in on belongs to no account.
    return exchangeMarks(fields, caller, false);
}

} // namespace tovika::demo
