#pragma once
// The pure half of the sign-in listener: which browser requests belong to the
// running attempt, and the small page the browser is shown.
#include <optional>
#include <string>
#include <string_view>

namespace vantory::shell {

// What one request line asks of the listener.
enum class RedirectKind {
  kMalformed,  // not "GET <path> HTTP/..."
  kOther,      // another path (another attempt's nonce, a favicon, a probe): ignored
  kRedirect,   // "/auth/<nonce>" of this attempt
};

struct RedirectRequest {
  RedirectKind kind = RedirectKind::kMalformed;
  std::string target;      // path and query as sent
  bool has_error = false;  // the query carries `error` or `error_code`
  bool has_code = false;   // the query carries a non-empty `code`
};

// The redirect path of an attempt: "/auth/<nonce>".
std::string redirect_path(std::string_view nonce);

// Reads the first line of a request. Only the exact path of `nonce` (with any
// query) is a redirect; the nonce is compared in constant time.
RedirectRequest read_redirect_request(std::string_view request, std::string_view nonce);

// The page the browser gets: "You’re in." once the sign-in finished, else
// "Sign-in didn’t finish.".
std::string redirect_page(bool finished);

}  // namespace vantory::shell
