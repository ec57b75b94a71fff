#pragma once
// Where the interface finds its cloud service: the project address and the
// publishable key. Both are build settings (VANTORY_CLOUD_URL and
// VANTORY_CLOUD_PUBLISHABLE_KEY in the CMake cache); the environment variables
// of the same names, read once at start, replace them for this run (tests
// point the app at a service on another port). An empty or unusable address
// or an empty key means "not configured": the interface then shows the
// misconfigured-build screen. This is configuration only: nothing here lets
// anyone past sign-in.
#include <optional>
#include <string>
#include <string_view>

namespace vantory::shell {

struct CloudConfig {
  std::string url;              // "http://127.0.0.1:54321", no trailing slash; empty when not configured
  std::string publishable_key;  // empty when not configured
  bool configured() const { return !url.empty() && !publishable_key.empty(); }
};

// The scheme, host and port of an http or https address
// ("http://127.0.0.1:54321/x" → "http://127.0.0.1:54321"); nullopt for anything
// else, and for text that could leave a header value (quotes, spaces, ';', ',').
std::optional<std::string> cloud_origin(std::string_view url);

// The build settings with the environment's overrides applied; an unusable
// address is dropped with a log line.
CloudConfig resolve_cloud_config(std::optional<std::string_view> env_url, std::optional<std::string_view> env_key);

// Read once, on first use, from the build settings and the environment.
const CloudConfig& cloud_config();

// The document policy: the interface talks to its own files and to the
// configured cloud service (and its websocket form) only. Only its own
// documents may frame it (the onboarding recap frames the timeline page).
std::string content_security_policy(const CloudConfig& cloud);

}  // namespace vantory::shell
