#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace tovika::demo {

/// How fast failed sign-ins slow down further attempts.
struct ThrottleSettings {
    int freeFailuresPerLogin = 5;    ///< failures of one login before attempts are delayed
    int freeFailuresPerAddress = 30; ///< the same for one client address (a school shares one)
    std::chrono::milliseconds firstDelay{1000};
    std::chrono::milliseconds maxDelay{60000};
    std::chrono::milliseconds forgetAfter{15 * 60 * 1000}; ///< quiet time after which failures are forgotten
    std::size_t maxEntries = 20000;                        ///< logins and addresses remembered at most
};

/// Slows down password guessing: after a few failures of one login, or of one client
/// address, every further attempt waits for a delay that doubles with each failure.
/// An attempt made during the delay is refused when the delay ends, without checking the
/// password, so that guessing costs the guesser time and the service no CPU.
class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;

    explicit SignInThrottle(ThrottleSettings settings) : settings_(settings) {}

    /// Whether a password may be checked now. When not, `until` says when to answer the refusal.
    /// An admitted attempt in the delayed range holds the delay already, so that guesses made
    /// at the same moment are not all checked at once.
    bool admit(const std::string& login, const std::string& address, Clock::time_point now, Clock::time_point& until);
    void failed(const std::string& login, const std::string& address, Clock::time_point now);
    void succeeded(const std::string& login);

private:
    struct Entry {
        int failures = 0;
        Clock::time_point lockedUntil{};
        Clock::time_point lastFailure{};
    };
    using Table = std::map<std::string, Entry>;

    Clock::duration delayAfter(int failures, int free) const;
    void prune(Table& table, Clock::time_point now);

    ThrottleSettings settings_;
    std::mutex mutex_;
    Table logins_;
    Table addresses_;
};

} // namespace tovika::demo
