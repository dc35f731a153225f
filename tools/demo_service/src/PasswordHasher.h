#pragma once

#include <string>
#include <string_view>

namespace tovika::demo {

/// What the service keeps of a password: a PBKDF2-HMAC-SHA256 key derived with the
/// account's own random salt. The password itself is never stored.
struct PasswordRecord {
    std::string salt;   ///< random salt, lowercase hexadecimal
    int iterations = 0; ///< PBKDF2 rounds used for this account
    std::string hash;   ///< derived key, lowercase hexadecimal
};

/// Derives and checks password records.
class PasswordHasher {
public:
    /// Rounds for new accounts: slow enough to make guessing expensive, fast enough
    /// (tens of milliseconds) for a sign-in.
    static constexpr int defaultIterations = 210000;

    /// A fresh record for the password with a new random salt.
    static PasswordRecord hash(std::string_view password, int iterations = defaultIterations);

    /// True when the password derives the record's key; compares in constant time.
    static bool verify(std::string_view password, const PasswordRecord& record);

    /// Spends the same time as a real check, so an unknown login cannot be told
    /// from a wrong password by the answer's delay.
    static void burnVerification();

private:
    static std::string derive(std::string_view password, std::string_view salt, int iterations);
};

} // namespace tovika::demo
