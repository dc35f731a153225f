#pragma once

#include "AccountStore.h"
#include "Catalogue.h"
#include "SignInThrottle.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace tovika::demo {

/// Request fields, from a query string or a URL-encoded form; a repeated field keeps
/// every value, and the first one counts.
using Fields = std::multimap<std::string, std::string>;

/// The answer to one API request, and the login to show in the log line.
struct ApiReply {
    int status = 200;
    std::string body;  ///< compact JSON
    std::string login; ///< the login the request named, for the log; never the password
    /// A throttled sign-in is answered no sooner than this.
    std::chrono::steady_clock::time_point notBefore{};
    std::string note; ///< an extra log line, empty when there is nothing to say
};

/// Who sent a request, for throttling password guesses.
struct Caller {
    std::string address;
};

/// The service's three API calls: sign-in with the catalogue, the results check and the
/// single mark report. Pure logic over the catalogue and the account store; the HTTP
/// plumbing lives in DemoService.
class ServiceApi {
public:
    /// `baseUrl` is scheme, host and port without a trailing "/"; the package and cover
    /// addresses of the catalogue are built from it.
    ServiceApi(const Catalogue& catalogue, AccountStore& store, std::string baseUrl, ThrottleSettings throttle = {});

    /// Forms of callers that did not sign in are read only up to this size: such a device has
    /// no marks to store, only the collections it names.
    static constexpr std::size_t maxAnonymousText = 64 * 1024;

    /// books.php: the catalogue for a valid login and password, the free collections for
    /// empty ones, {"PRIZNAK": "1"} otherwise.
    ApiReply books(const Fields& fields, const Caller& caller) const;
    /// check_uncript.php: stores the marks the device sends (the best one is kept) and
    /// answers with the account's marks and homework for every collection the device named.
    ApiReply check(const Fields& fields, const Caller& caller) const;
    /// update_uncript.php: stores one (or more) reported marks, keeping the best.
    ApiReply update(const Fields& fields, const Caller& caller) const;

private:
    enum class Identity : std::uint8_t { Anonymous, Account, Refused };

    Identity identify(const Fields& fields, const Caller& caller, std::optional<Account>& account,
                      std::chrono::steady_clock::time_point& notBefore) const;
    std::vector<int> allowedCodes(const std::optional<Account>& account) const;
    ApiReply exchangeMarks(const Fields& fields, const Caller& caller, bool anonymousAllowed) const;

    const Catalogue& catalogue_;
    AccountStore& store_;
    std::string baseUrl_;
    mutable SignInThrottle throttle_;
};

} // namespace tovika::demo
