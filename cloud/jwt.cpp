/*
 * Signs and checks compact HS256 tokens: three base64url parts joined by dots. jwt_verify splits
 * and decodes what jwt_sign joined, and parses the claims only once the signature matches, so a
 * forged token is reported as bad_signature whatever its expiry.
 */
#include "jwt.h"

#include "app/json_text.h"
#include "crypto.h"

namespace vantory::cloud {

std::string jwt_sign(const nlohmann::json& claims, const std::string& secret) {
  const std::string header = base64url_encode(R"({"alg":"HS256","typ":"JWT"})");
  const std::string body = base64url_encode(claims.dump());
  const std::string signing_input = header + "." + body;
  return signing_input + "." + base64url_encode(hmac_sha256(secret, signing_input));
}

std::variant<nlohmann::json, JwtFault> jwt_verify(const std::string& token, const std::string& secret, int64_t now) {
  const auto first = token.find('.');
  const auto second = first == std::string::npos ? std::string::npos : token.find('.', first + 1);
  // Exactly two dots are required: "a.b" and "a.b.c.d" are both malformed.
  if (second == std::string::npos || token.find('.', second + 1) != std::string::npos) return JwtFault::malformed;
  auto header = base64url_decode(std::string_view(token).substr(0, first));
  auto body = base64url_decode(std::string_view(token).substr(first + 1, second - first - 1));
  auto signature = base64url_decode(std::string_view(token).substr(second + 1));
  if (!header || !body || !signature) return JwtFault::malformed;
  auto header_json = read_json_text(*header, {.max_depth = kJsonDepthLimit}).value;
  if (!header_json || !header_json->is_object() || header_json->value("alg", "") != "HS256") return JwtFault::malformed;
  // The HMAC covers the encoded text as received, up to the second dot, so the JSON's key order or
  // spacing never matters.
  if (!equal_constant_time(*signature, hmac_sha256(secret, token.substr(0, second)))) return JwtFault::bad_signature;
  auto claims = read_json_text(*body, {.max_depth = kJsonDepthLimit}).value;
  if (!claims || !claims->is_object()) return JwtFault::malformed;
  auto exp = claims->find("exp");
  // A missing or non-numeric exp counts as expired, and so does equality: exp 1000 fails at now
  // 1000 and passes at 999.
  if (exp == claims->end() || !exp->is_number() || exp->get<double>() <= static_cast<double>(now))
    return JwtFault::expired;
  return std::move(*claims);
}

}  // namespace vantory::cloud
