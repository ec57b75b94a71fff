/*
 * Exercises token signing, hashing and random codes, redirect matching and configuration parsing
 * by direct calls, with no server or database running. Time, secrets and environment lookups are
 * passed in as arguments, so the results do not depend on the clock or the machine's settings. The
 * two tests that use cryptography each call crypto_init first, which lets either run alone or in
 * any order.
 */
#include <gtest/gtest.h>

#include "config.h"
#include "crypto.h"
#include "jwt.h"
#include "redirect_glob.h"

namespace vantory::cloud {
namespace {

// Forty characters, long enough for parse_config, which refuses "short" below and accepts 32
// characters.
const std::string kSecret(40, 's');

TEST(Jwt, SignedClaimsComeBackUntilTheyExpire) {
  ASSERT_TRUE(crypto_init());
  const std::string token = jwt_sign({{"sub", "u1"}, {"exp", 1000}}, kSecret);
  // The last argument is the current time, in the unit of `exp`. 999 is still valid and 1000 is
  // already expired, so the expiry moment itself is excluded.
  auto ok = jwt_verify(token, kSecret, 999);
  ASSERT_TRUE(std::holds_alternative<nlohmann::json>(ok));
  EXPECT_EQ(std::get<nlohmann::json>(ok)["sub"], "u1");
  EXPECT_EQ(std::get<JwtFault>(jwt_verify(token, kSecret, 1000)), JwtFault::expired);
  // Checked at 999, before expiry, so that only the wrong secret can explain the refusal.
  EXPECT_EQ(std::get<JwtFault>(jwt_verify(token, std::string(40, 't'), 999)), JwtFault::bad_signature);
  EXPECT_EQ(std::get<JwtFault>(jwt_verify("vantory-local-publishable-key", kSecret, 999)), JwtFault::malformed);
  // A changed payload under the old signature is refused.
  const auto dot = token.find('.');
  // Keeps the header with its dot, swaps in a new payload, and takes the old signature from the
  // last dot onwards.
  const std::string forged =
      token.substr(0, dot + 1) + base64url_encode(R"({"sub":"u2","exp":1000})") + token.substr(token.rfind('.'));
  EXPECT_EQ(std::get<JwtFault>(jwt_verify(forged, kSecret, 999)), JwtFault::bad_signature);
}

TEST(Crypto, PkceChallengeAndPasswords) {
  ASSERT_TRUE(crypto_init());
  // The S256 example of RFC 7636, appendix B.
  EXPECT_EQ(sha256_base64url("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  const std::string hash = hash_password("correct horse");
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
  EXPECT_TRUE(verify_password(hash, "correct horse"));
  // Differs from the right password only in the case of its last letter.
  EXPECT_FALSE(verify_password(hash, "correct horsE"));
  const std::string code = random_digits(6);
  EXPECT_EQ(code.size(), 6u);
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
}

TEST(RedirectGlob, AllowListMatchesSchemeHostPortPath) {
  const std::vector<std::string> allow = {"http://localhost:*/**", "http://127.0.0.1:*/**"};
  struct Case {
    std::string url;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"http://localhost:17865", true},
      {"http://localhost:17865/oauth/n0nce?x=1#f", true},
      {"http://127.0.0.1:17866/cb", true},
      {"http://localhost.evil.example:80/", false},
      {"http://evil.example/?u=http://localhost:1/", false},
      {"https://localhost:17865/", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(redirect_allowed(allow, c.url), c.allowed) << c.url;
}

TEST(Config, RequiresADatabaseAndASecretAndReadsTheListenAddress) {
  auto none = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  EXPECT_FALSE(parse_config({"--jwt-secret", kSecret}, none).config);
  EXPECT_FALSE(parse_config({"--database", "dbname=x"}, none).config);
  EXPECT_FALSE(parse_config({"--database", "dbname=x", "--jwt-secret", "short"}, none).config);
  // Port 0 must come back as 0 and not be taken for a port left unset.
  auto ok = parse_config({"--database", "dbname=x", "--jwt-secret", kSecret, "--listen", "127.0.0.1:0"}, none);
  ASSERT_TRUE(ok.config) << ok.error;
  EXPECT_EQ(ok.config->port, 0);
  EXPECT_EQ(ok.config->host, "127.0.0.1");
  EXPECT_FALSE(ok.config->test_routes);
  EXPECT_EQ(ok.config->publishable_key, "vantory-local-publishable-key");
  auto env = [](const std::string& name) -> std::optional<std::string> {
    if (name == "VANTORY_CLOUD_DATABASE") return "dbname=y";
    if (name == "VANTORY_CLOUD_JWT_SECRET") return std::string(32, 'k');
    if (name == "VANTORY_CLOUD_TEST_ROUTES") return "1";
    return std::nullopt;
  };
  // With no arguments every value comes from the lookup, and the port, given by neither, falls
  // back to 54321.
  auto from_env = parse_config({}, env);
  ASSERT_TRUE(from_env.config) << from_env.error;
  EXPECT_EQ(from_env.config->database, "dbname=y");
  EXPECT_TRUE(from_env.config->test_routes);
  EXPECT_EQ(from_env.config->port, 54321);
}

}  // namespace
}  // namespace vantory::cloud
