/*
 * Settles the cloud address and key for the run and derives the page's content security policy
 * from the address. Each setting comes from the environment if present, otherwise from the build,
 * and is checked before use; one that fails is logged and emptied, which makes configured() false.
 * cloud_origin serves both as the address check and as the source of the origin that the policy
 * lists.
 */
#include "shell/cloud/cloud_config.h"

#include <cstdlib>

#include "app/log.h"

#ifndef VANTORY_CLOUD_URL
#define VANTORY_CLOUD_URL ""
#endif
#ifndef VANTORY_CLOUD_PUBLISHABLE_KEY
#define VANTORY_CLOUD_PUBLISHABLE_KEY ""
#endif

namespace vantory::shell {
namespace {

// A ';' would end a policy directive and a ',' would end the whole policy, so both are refused, as
// are quotes, backslashes, spaces, control characters and non-ASCII bytes. Empty text passes.
bool safe_in_header(std::string_view text) {
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\'' || c == ';' || c == ',' || c == '\\') return false;
  }
  return true;
}

// A variable that is set but empty still yields a value, so it overrides the build setting; only
// an unset one falls back.
std::optional<std::string_view> env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

std::optional<std::string> cloud_origin(std::string_view url) {
  if (!safe_in_header(url)) return std::nullopt;
  std::string_view scheme;
  if (url.starts_with("http://"))
    scheme = "http://";
  else if (url.starts_with("https://"))
    scheme = "https://";
  else
    return std::nullopt;
  std::string_view rest = url.substr(scheme.size());
  // With no '/', '?' or '#' the search gives npos and substr takes all of the rest, port included.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  return std::string(scheme) + std::string(authority);
}

CloudConfig resolve_cloud_config(std::optional<std::string_view> env_url, std::optional<std::string_view> env_key) {
  std::string url(env_url.value_or(VANTORY_CLOUD_URL));
  std::string key(env_key.value_or(VANTORY_CLOUD_PUBLISHABLE_KEY));
  while (!url.empty() && url.back() == '/') url.pop_back();
  if (!url.empty() && !cloud_origin(url)) {
    log::error("[shell] the cloud address is not an http(s) address; cloud sign-in is off for this run");
    url.clear();
  }
  if (!safe_in_header(key)) {
    log::error("[shell] the cloud publishable key holds characters a key cannot; cloud sign-in is off for this run");
    key.clear();
  }
  return CloudConfig{url, key};
}

const CloudConfig& cloud_config() {
  static const CloudConfig config =
      resolve_cloud_config(env("VANTORY_CLOUD_URL"), env("VANTORY_CLOUD_PUBLISHABLE_KEY"));
  return config;
}

std::string content_security_policy(const CloudConfig& cloud) {
  std::string connect = "'self'";
  if (auto origin = cloud_origin(cloud.url)) {
    std::string socket = origin->starts_with("https://") ? "wss://" + origin->substr(8) : "ws://" + origin->substr(7);
    connect += " " + *origin + " " + socket;
  }
  return "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
         "img-src 'self' vantory-icon: data: blob:; font-src 'self' data:; "
         "connect-src " +
         connect +
         "; media-src 'self' data: blob:; worker-src 'self' blob:; "
         "object-src 'none'; base-uri 'none'; frame-ancestors 'self'; form-action 'none'";
}

}  // namespace vantory::shell
