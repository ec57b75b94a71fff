#include <gtest/gtest.h>

#include <httplib.h>

#include "crypto.h"
#include "http_reply.h"
#include "jwt.h"

namespace vantory::cloud {
namespace {

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::optional<nlohmann::json> body_of(std::string text) {
  httplib::Request req;
  req.body = std::move(text);
  return parse_body(req);
}

TEST(RequestBodies, AreReadUpToTheNestingLimitAndRefusedPastIt) {
  EXPECT_EQ(body_of(R"({"email":"a@b.cd","password":"x"})")->at("email"), "a@b.cd");
  EXPECT_TRUE(body_of(nested(512)).has_value());
  EXPECT_FALSE(body_of(nested(513)).has_value());
  // Deep enough to exhaust the stack of any walk over the value: refused, not crashed on.
  EXPECT_FALSE(body_of(nested(200000)).has_value());
  EXPECT_FALSE(body_of("{\"a\":").has_value());
  EXPECT_FALSE(body_of("").has_value());
}

TEST(RequestBodies, ATokenWithDeeplyNestedPartsIsMalformed) {
  ASSERT_TRUE(crypto_init());
  const std::string secret(40, 's');
  const std::string deep = base64url_encode(nested(200000));
  const std::string header = base64url_encode(R"({"alg":"HS256","typ":"JWT"})");
  EXPECT_EQ(std::get<JwtFault>(jwt_verify(deep + ".e30.sig", secret, 0)), JwtFault::malformed);
  // A deep payload under a valid signature (only a holder of the secret can make one) is refused too.
  const std::string input = header + "." + deep;
  const std::string signed_deep = input + "." + base64url_encode(hmac_sha256(secret, input));
  EXPECT_EQ(std::get<JwtFault>(jwt_verify(signed_deep, secret, 0)), JwtFault::malformed);
}

}  // namespace
}  // namespace vantory::cloud
