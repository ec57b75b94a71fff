/*
 * Decides what a browser's request means to a waiting sign-in and builds the page it is answered
 * with. read_redirect_request cuts the target out of the request line, compares its path with what
 * redirect_path builds from the nonce, and then looks into the query. The result tells whether an
 * error or a code was sent, not their values. redirect_page fills a fixed template. The functions
 * share no mutable state.
 */
#include "shell/cloud/oauth_redirect.h"

namespace vantory::shell {
namespace {

// ORs the XOR of each byte pair into diff, so the loop runs to the end wherever the texts differ.
// The length test also keeps b[i] in range.
bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Whether the query holds the parameter `name`, and whether its value is non-empty.
std::optional<bool> query_param(std::string_view query, std::string_view name) {
  // The first pair with the name decides, so "code=&code=x" counts as empty. Names are compared as
  // sent, without percent-decoding.
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    size_t eq = pair.find('=');
    std::string_view key = pair.substr(0, eq);
    // For "code=x" eq is 4 and 5 < 6 gives true; "code=" gives 5 < 5, false, and a bare "code" is
    // false too.
    if (key == name) return eq != std::string_view::npos && eq + 1 < pair.size();
    // Without this break, npos + 1 would wrap to 0, nothing would be removed and the loop would
    // not end.
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

constexpr std::string_view kPage = R"HTML(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Vantory</title>
<style>
  :root { color-scheme: light dark; font-family: system-ui, sans-serif; }
  body { margin: 0; min-height: 100vh; display: grid; place-items: center; background: #f7f4ef; color: #1f1b16; }
  @media (prefers-color-scheme: dark) { body { background: #171411; color: #f1ebe3; } }
  main { text-align: center; padding: 2rem; }
  .brand { display: inline-flex; align-items: center; gap: .5rem; font-weight: 600; letter-spacing: .01em; }
  .mark { width: 28px; height: 28px; border-radius: 8px; background: linear-gradient(#f3b45a, #e07a2f); }
  h1 { font-size: 2.25rem; font-weight: 600; margin: 1.5rem 0 .5rem; }
  h1 em { font-style: italic; color: #e07a2f; }
  p { margin: 0; opacity: .8; }
</style></head>
<body><main>
<div class="brand"><span class="mark" aria-hidden="true"></span><span>Vantory</span></div>
<h1>@HEAD@ <em>@EM@</em></h1>
<p>@LINE@</p>
</main></body></html>
)HTML";

}  // namespace

std::string redirect_path(std::string_view nonce) { return "/auth/" + std::string(nonce); }

RedirectRequest read_redirect_request(std::string_view request, std::string_view nonce) {
  RedirectRequest out;
  std::string_view line = request.substr(0, request.find("\r\n"));
  if (!line.starts_with("GET /")) return out;
  // The search starts at the slash, index 4: in "GET /auth/ab?code=x HTTP/1.1" end is 19, so the
  // target is the 15 characters between.
  size_t end = line.find(' ', 4);
  if (end == std::string_view::npos || !line.substr(end + 1).starts_with("HTTP/")) return out;
  std::string_view target = line.substr(4, end - 4);
  out.target = std::string(target);
  size_t question = target.find('?');
  std::string_view path = target.substr(0, question);
  std::string_view query = question == std::string_view::npos ? std::string_view{} : target.substr(question + 1);
  // An empty nonce would make "/auth/" itself a match, so it is refused first.
  if (nonce.empty() || !same_text(path, redirect_path(nonce))) {
    out.kind = RedirectKind::kOther;
    return out;
  }
  out.kind = RedirectKind::kRedirect;
  out.has_error = query_param(query, "error").has_value() || query_param(query, "error_code").has_value();
  out.has_code = query_param(query, "code").value_or(false);
  return out;
}

std::string redirect_page(bool finished) {
  std::string page(kPage);
  auto put = [&page](std::string_view marker, std::string_view text) {
    // Each marker must occur in kPage: find would otherwise give npos and replace would throw. The
    // text goes in without HTML escaping.
    page.replace(page.find(marker), marker.size(), text);
  };
  put("@HEAD@", finished ? "You’re" : "Sign-in didn’t");
  put("@EM@", finished ? "in." : "finish.");
  put("@LINE@", finished ? "All yours, you can close this tab." : "Go back to Vantory and try again.");
  return page;
}

}  // namespace vantory::shell
