#pragma once
// The service's cryptography, all from libsodium: random ids and codes, SHA-256, HMAC-SHA256,
// base64url, and Argon2id password hashes.
#include <optional>
#include <string>
#include <string_view>

namespace vantory::cloud {

// Must run once before any other call here; false when libsodium cannot start.
bool crypto_init();

std::string random_uuid();               // version 4, lower-case
std::string random_token(size_t bytes);  // base64url without padding
std::string random_digits(int count);    // uniform decimal digits, e.g. a six-digit code

std::string sha256_hex(std::string_view data);
std::string sha256_base64url(std::string_view data);
std::string hmac_sha256(std::string_view key, std::string_view data);  // raw 32 bytes

std::string base64url_encode(std::string_view bytes);
std::optional<std::string> base64url_decode(std::string_view text);

// Argon2id in libsodium's self-describing string form.
std::string hash_password(std::string_view password);
bool verify_password(const std::string& hash, std::string_view password);
// Spends the time of a password check that fails, for an address without a password to check, so
// that the answer's time does not tell which addresses have accounts.
void spend_password_check(std::string_view password);

// Compares two texts in time independent of where they differ.
bool equal_constant_time(std::string_view a, std::string_view b);

}  // namespace vantory::cloud
