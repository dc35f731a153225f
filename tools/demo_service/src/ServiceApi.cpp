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

ApiReply status(int httpStatus, const char* code, std::string login) {
    return {httpStatus, nlohmann::ordered_json{{"PRIZNAK", code}}.dump(), std::move(login)};
}

} // namespace

ServiceApi::ServiceApi(const Catalogue& catalogue, AccountStore& store, std::string baseUrl)
    : catalogue_(catalogue), store_(store), baseUrl_(std::move(baseUrl)) {}

ServiceApi::Caller ServiceApi::identify(const Fields& fields, std::optional<Account>& account) const {
    const std::string login = field(fields, "login");
    const std::string password = field(fields, "pass");
    if (login.empty() && password.empty()) return Caller::Anonymous;
    account = store_.authenticate(login, password);
    return account ? Caller::Account : Caller::Refused;
}

std::vector<int> ServiceApi::allowedCodes(const std::optional<Account>& account) const {
    // Catalogue order, so that the answer reads the same whichever list named a collection.
    std::vector<int> codes;
    for (const auto& c : catalogue_.collections()) {
        const bool owned = account && std::count(account->collections.begin(), account->collections.end(), c.code);
        if (c.free || owned) codes.push_back(c.code);
    }
    return codes;
}

ApiReply ServiceApi::books(const Fields& fields) const {
    std::optional<Account> account;
    const std::string login = field(fields, "login");
    if (identify(fields, account) == Caller::Refused) return status(200, "1", login);
    const std::string salt = account ? account->password.salt : std::string();
    const auto answer = catalogue_.answer(allowedCodes(account), baseUrl_ + "/packages/", baseUrl_ + "/covers/", salt);
    return {200, answer.dump(), login};
}

ApiReply ServiceApi::exchangeMarks(const Fields& fields, bool anonymousAllowed) const {
    std::optional<Account> account;
    const std::string login = field(fields, "login");
    const Caller caller = identify(fields, account);
    if (caller == Caller::Refused || (caller == Caller::Anonymous && !anonymousAllowed)) return status(200, "1", login);
    const auto reported = ResultsDocument::parse(field(fields, "text"));
    if (!reported) return status(400, "2", login);

    const auto allowed = allowedCodes(account);
    const auto mayUse = [&](int code) { return std::find(allowed.begin(), allowed.end(), code) != allowed.end(); };
    std::vector<std::pair<int, std::vector<TaskState>>> books;
    std::set<int> answered;
    if (account) {
        // Marks for a collection the account may not use are dropped, not stored.
        std::vector<ReportedBook> kept;
        std::copy_if(reported->begin(), reported->end(), std::back_inserter(kept),
                     [&](const ReportedBook& book) { return mayUse(book.book); });
        store_.recordMarks(account->login, kept);
    }
    for (const auto& book : *reported) {
        if (!answered.insert(book.book).second) continue;
        std::vector<TaskState> tasks;
        if (account && mayUse(book.book)) tasks = store_.tasks(account->login, book.book);
        books.emplace_back(book.book, std::move(tasks));
    }
    return {200, ResultsDocument::answer(books).dump(), login};
}

ApiReply ServiceApi::check(const Fields& fields) const {
    return exchangeMarks(fields, true);
}

ApiReply ServiceApi::update(const Fields& fields) const {
    // A mark from a device nobody is signed in on belongs to no account.
    return exchangeMarks(fields, false);
}

} // namespace tovika::demo
