/*
 * Turns passwords into salted PBKDF2-HMAC-SHA256 records and checks passwords against them.
 * Hashing and checking both go through derive(), so a record verifies as long as the salt text,
 * round count and key size are treated alike on both sides. No state is kept between calls; what a
 * check needs travels in the record.
 */
#include "PasswordHasher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace tovika::demo {
namespace {

constexpr std::size_t saltBytes = 16;
constexpr std::size_t keyBytes = 32;
// Records with fewer rounds than this are refused outright: they would make a stolen
// database cheap to attack.
constexpr int minimumIterations = 10000;

std::string toHex(const unsigned char* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0f]);
    }
    return out;
}

} // namespace

// The salt enters as the bytes of its hexadecimal text, 32 characters for 16 random bytes, and is
// not decoded first. Decoding it here would make existing records stop verifying.
std::string PasswordHasher::derive(std::string_view password, std::string_view salt, int iterations) {
    std::array<unsigned char, keyBytes> key{};
    const int ok = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                                     iterations, EVP_sha256(), static_cast<int>(key.size()), key.data());
    if (ok != 1) throw std::runtime_error("PBKDF2 failed");
    return toHex(key.data(), key.size());
}

PasswordRecord PasswordHasher::hash(std::string_view password, int iterations) {
    if (iterations < minimumIterations) throw std::invalid_argument("too few PBKDF2 iterations");
    std::array<unsigned char, saltBytes> raw{};
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1)
        throw std::runtime_error("no random bytes for a salt");
    PasswordRecord record;
    record.salt = toHex(raw.data(), raw.size());
    record.iterations = iterations;
    record.hash = derive(password, record.salt, iterations);
    return record;
}

bool PasswordHasher::verify(std::string_view password, const PasswordRecord& record) {
    // The length test also keeps the comparison below in bounds: a candidate has 64 characters (32
    // bytes, two digits each), and CRYPTO_memcmp reads that many from the stored hash.
    if (record.iterations < minimumIterations || record.hash.size() != keyBytes * 2) {
        burnVerification();
        return false;
    }
    const std::string candidate = derive(password, record.salt, record.iterations);
    return CRYPTO_memcmp(candidate.data(), record.hash.data(), candidate.size()) == 0;
}

void PasswordHasher::burnVerification() {
    (void)derive("-", "0000000000000000", defaultIterations);
}

} // namespace tovika::demo
