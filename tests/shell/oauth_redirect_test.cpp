// Which requests the sign-in listener takes as this attempt's redirect.
#include <gtest/gtest.h>

#include "shell/cloud/oauth_redirect.h"

namespace vantory::shell {
namespace {

TEST(OauthRedirect, OnlyThisAttemptsPathIsARedirect) {
  const std::string nonce = "0123456789abcdef0123456789abcdef";
  // The path must equal /auth/ plus the nonce exactly, so a longer path or another nonce is kOther
  // even with a code in its query. A GET on the right path is a redirect whatever its query holds:
  // with "code=" or no query both flags stay false. Another method, a request line without its
  // HTTP version and an empty request are kMalformed, whatever their path.
  struct Case {
    std::string line;
    RedirectKind kind;
    bool code, error;
  } cases[] = {
      {"GET /auth/" + nonce + "?code=abc HTTP/1.1\r\nHost: x\r\n", RedirectKind::kRedirect, true, false},
      {"GET /auth/" + nonce + "?error=access_denied&error_code=x HTTP/1.1\r\n", RedirectKind::kRedirect, false, true},
      {"GET /auth/" + nonce + "?code= HTTP/1.1\r\n", RedirectKind::kRedirect, false, false},
      {"GET /auth/" + nonce + " HTTP/1.1\r\n", RedirectKind::kRedirect, false, false},
      {"GET /auth/ffffffffffffffffffffffffffffffff?code=abc HTTP/1.1\r\n", RedirectKind::kOther, false, false},
      {"GET /auth/" + nonce + "/x?code=abc HTTP/1.1\r\n", RedirectKind::kOther, false, false},
      {"GET /?code=abc HTTP/1.1\r\n", RedirectKind::kOther, false, false},
      {"GET /favicon.ico HTTP/1.1\r\n", RedirectKind::kOther, false, false},
      {"POST /auth/" + nonce + "?code=abc HTTP/1.1\r\n", RedirectKind::kMalformed, false, false},
      {"GET /auth/" + nonce + "?code=abc\r\n", RedirectKind::kMalformed, false, false},
      {"", RedirectKind::kMalformed, false, false},
  };
  for (const Case& c : cases) {
    RedirectRequest r = read_redirect_request(c.line, nonce);
    // The kind and both flags are checked for every row, so a refused request that carries
    // code=abc must also report has_code as false.
    EXPECT_EQ(r.kind, c.kind) << c.line;
    EXPECT_EQ(r.has_code, c.code) << c.line;
    EXPECT_EQ(r.has_error, c.error) << c.line;
  }
  // With an empty nonce the expected path would be just "/auth/", which this request matches. It
  // must still be kOther, so that an attempt without a nonce accepts no redirect.
  EXPECT_EQ(read_redirect_request("GET /auth/?code=a HTTP/1.1\r\n", "").kind, RedirectKind::kOther);
}

TEST(OauthRedirect, ThePageSaysWhetherTheSignInFinished) {
  // The texts are searched byte for byte, including the typographic apostrophes and the em tags,
  // so a change of wording in the page has to be made here too.
  std::string done = redirect_page(true);
  EXPECT_NE(done.find("<title>Vantory</title>"), std::string::npos);
  EXPECT_NE(done.find("You’re <em>in.</em>"), std::string::npos);
  EXPECT_NE(done.find("All yours, you can close this tab."), std::string::npos);
  std::string failed = redirect_page(false);
  EXPECT_NE(failed.find("Sign-in didn’t <em>finish.</em>"), std::string::npos);
  EXPECT_NE(failed.find("Go back to Vantory and try again."), std::string::npos);
}

}  // namespace
}  // namespace vantory::shell
