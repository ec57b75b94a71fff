#pragma once
// HS256 access tokens: signing and checking (signature, then expiry).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <variant>

namespace vantory::cloud {

enum class JwtFault { malformed, bad_signature, expired };

std::string jwt_sign(const nlohmann::json& claims, const std::string& secret);
// The claims of a token signed with `secret` whose "exp" is after `now` (seconds since the epoch).
std::variant<nlohmann::json, JwtFault> jwt_verify(const std::string& token, const std::string& secret, int64_t now);

}  // namespace vantory::cloud
