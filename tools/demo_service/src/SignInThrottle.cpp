/*
 * Counts failed sign-ins per login and per client address and turns the counts into growing
 * delays. A caller asks admit() before checking a password, then reports the outcome through
 * failed() or succeeded(). These three take the mutex themselves; prune() does not, and must run
 * with it held.
 */
#include "SignInThrottle.h"

#include <algorithm>

namespace tovika::demo {

// With the default settings a login's fifth failure gives 1 s, the sixth 2 s, the tenth 32 s, and
// the eleventh 64 s, cut to 60 s. Stopping at 20 doublings keeps the shift and the product from
// overflowing.
SignInThrottle::Clock::duration SignInThrottle::delayAfter(int failures, int free) const {
    if (failures < free) return Clock::duration::zero();
    const int doublings = std::min(failures - free, 20);
    const auto delay = settings_.firstDelay * (1LL << doublings);
    return std::min<Clock::duration>(delay, settings_.maxDelay);
}

void SignInThrottle::prune(Table& table, Clock::time_point now) {
    if (table.size() < settings_.maxEntries) return;
    for (auto it = table.begin(); it != table.end();)
        it = it->second.lastFailure + settings_.forgetAfter < now && it->second.lockedUntil < now ? table.erase(it)
                                                                                                  : std::next(it);
    // Still full of recent failures: forget the oldest, so memory stays bounded under a
    // flood of made-up logins; the address entry keeps slowing such a flood down.
    while (table.size() >= settings_.maxEntries) {
        const auto oldest = std::min_element(table.begin(), table.end(), [](const auto& a, const auto& b) {
            return a.second.lastFailure < b.second.lastFailure;
        });
        table.erase(oldest);
    }
}

bool SignInThrottle::admit(const std::string& login, const std::string& address, Clock::time_point now,
                           Clock::time_point& until) {
    std::lock_guard lock(mutex_);
    Entry* entries[] = {nullptr, nullptr};
    const int free[] = {settings_.freeFailuresPerLogin, settings_.freeFailuresPerAddress};
    if (auto it = logins_.find(login); it != logins_.end()) entries[0] = &it->second;
    if (auto it = addresses_.find(address); it != addresses_.end()) entries[1] = &it->second;
    until = now;
    for (Entry* entry : entries) {
        if (!entry) continue;
        // An entry quiet for longer than forgetAfter starts again from zero failures, unless its
        // lock still runs.
        if (entry->lastFailure + settings_.forgetAfter < now && entry->lockedUntil < now) *entry = {};
        // The later of the two locks decides.
        until = std::max(until, entry->lockedUntil);
    }
    if (until > now) return false;
    for (int i = 0; i < 2; ++i)
        if (entries[i] && entries[i]->failures >= free[i])
            entries[i]->lockedUntil = now + delayAfter(entries[i]->failures, free[i]);
    return true;
}

void SignInThrottle::failed(const std::string& login, const std::string& address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    prune(logins_, now);
    prune(addresses_, now);
    Entry& byLogin = logins_[login];
    Entry& byAddress = addresses_[address];
    byLogin.failures += 1;
    byLogin.lastFailure = now;
    // The maximum keeps a longer lock that another attempt may have set meanwhile.
    byLogin.lockedUntil =
        std::max(byLogin.lockedUntil, now + delayAfter(byLogin.failures, settings_.freeFailuresPerLogin));
    byAddress.failures += 1;
    byAddress.lastFailure = now;
    byAddress.lockedUntil =
        std::max(byAddress.lockedUntil, now + delayAfter(byAddress.failures, settings_.freeFailuresPerAddress));
}

// The address keeps its failures, so one good sign-in does not clear those made there with other
// logins.
void SignInThrottle::succeeded(const std::string& login) {
    std::lock_guard lock(mutex_);
    logins_.erase(login);
}

} // namespace tovika::demo
