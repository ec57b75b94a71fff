/*
 * Builds the settings in stages: environment values fill optional slots, flags overwrite them, and
 * what is left is checked and converted. Because the checks come last, a malformed environment
 * value does no harm when a flag replaces it. The first problem ends parsing with a message and no
 * config. Slots that stay unset leave the defaults of Config in place.
 */
#include "config.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace vantory::cloud {
namespace {

std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    // Empty items are dropped but spaces are kept: "a,,b," gives "a" and "b".
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

// "HOST:PORT", "[V6]:PORT" or ":PORT".
bool parse_listen(const std::string& text, Config& config) {
  // The last colon separates the port, because an IPv6 host has colons of its own: "[::1]:8080"
  // splits into "[::1]" and "8080", and the brackets are then removed.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  // Five digits at most keep std::stoi from throwing, since 99999 fits an int; the range check
  // follows. Signs and spaces are refused here too.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  const int number = std::stoi(port);
  if (number > 65535) return false;
  // ":8080" has no host and keeps the default one. Config is written after all checks, so a
  // refused address leaves it unchanged.
  if (!host.empty()) config.host = host;
  config.port = number;
  return true;
}

}  // namespace

// The defaults are written out by hand and have to follow Config: 8388608 is its 8 * 1024 * 1024.
std::string config_usage() {
  return R"(Usage: vantory-cloud [options]
  --listen HOST:PORT       address to listen on (VANTORY_CLOUD_LISTEN; default 127.0.0.1:54321; port 0 picks one)
  --database CONNINFO      PostgreSQL connection string (VANTORY_CLOUD_DATABASE; required)
  --jwt-secret-file PATH   file holding the token secret (VANTORY_CLOUD_JWT_SECRET_FILE)
  --jwt-secret SECRET      the token secret itself (VANTORY_CLOUD_JWT_SECRET); one of the two is required
  --publishable-key KEY    key the clients send (VANTORY_CLOUD_PUBLISHABLE_KEY; default vantory-local-publishable-key)
  --site-url URL           where refused sign-in redirects go (VANTORY_CLOUD_SITE_URL)
  --redirect-allow GLOBS   comma-separated redirect allow-list (VANTORY_CLOUD_REDIRECT_ALLOW)
  --body-limit BYTES       largest request body (VANTORY_CLOUD_BODY_LIMIT; default 8388608)
  --mail-interval SECONDS  least time between two code mails to one address (VANTORY_CLOUD_MAIL_INTERVAL; default 60)
  --test-routes            enable the test-only routes under /test/v1 (VANTORY_CLOUD_TEST_ROUTES=1)
)";
}

std::optional<std::string> read_secret_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  // Trailing spaces and carriage returns go as well as newlines; leading ones stay. An empty file
  // gives an empty string, not nullopt, and parse_config then reports the secret as missing.
  std::string text = buffer.str();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

ConfigResult parse_config(const std::vector<std::string>& args, const EnvLookup& env) {
  Config config;
  std::optional<std::string> listen = env("VANTORY_CLOUD_LISTEN");
  std::optional<std::string> database = env("VANTORY_CLOUD_DATABASE");
  std::optional<std::string> secret = env("VANTORY_CLOUD_JWT_SECRET");
  std::optional<std::string> secret_file = env("VANTORY_CLOUD_JWT_SECRET_FILE");
  std::optional<std::string> key = env("VANTORY_CLOUD_PUBLISHABLE_KEY");
  std::optional<std::string> site = env("VANTORY_CLOUD_SITE_URL");
  std::optional<std::string> allow = env("VANTORY_CLOUD_REDIRECT_ALLOW");
  std::optional<std::string> limit = env("VANTORY_CLOUD_BODY_LIMIT");
  std::optional<std::string> mail_interval = env("VANTORY_CLOUD_MAIL_INTERVAL");
  // Applied at once rather than through a slot: the flag can switch the routes on but not off.
  // Values other than "1" and "true" mean off.
  if (auto t = env("VANTORY_CLOUD_TEST_ROUTES")) config.test_routes = (*t == "1" || *t == "true");

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as it stands, even one that starts with "--", and advances i so that
    // the loop does not read it as an option. It returns false when the option is the last
    // argument.
    auto value = [&](std::optional<std::string>& slot) {
      if (i + 1 >= args.size()) return false;
      slot = args[++i];
      return true;
    };
    bool ok = true;
    // Help returns before the required settings are checked, so it works without a database or
    // secret. An unknown option ahead of it is still reported first.
    if (a == "--help" || a == "-h") return {std::nullopt, "", true};
    if (a == "--test-routes") {
      config.test_routes = true;
    } else if (a == "--listen") {
      ok = value(listen);
    } else if (a == "--database") {
      ok = value(database);
    } else if (a == "--jwt-secret") {
      ok = value(secret);
    } else if (a == "--jwt-secret-file") {
      ok = value(secret_file);
    } else if (a == "--publishable-key") {
      ok = value(key);
    } else if (a == "--site-url") {
      ok = value(site);
    } else if (a == "--redirect-allow") {
      ok = value(allow);
    } else if (a == "--body-limit") {
      ok = value(limit);
    } else if (a == "--mail-interval") {
      ok = value(mail_interval);
    } else {
      return {std::nullopt, fmt::format("unknown option {}", a)};
    }
    if (!ok) return {std::nullopt, fmt::format("{} needs a value", a)};
  }

  if (listen && !parse_listen(*listen, config)) return {std::nullopt, fmt::format("bad listen address {}", *listen)};
  if (!database || database->empty()) return {std::nullopt, "a database connection string is required (--database)"};
  config.database = *database;
  // A secret given directly takes precedence, and the file is then not opened.
  if (secret_file && !secret) {
    secret = read_secret_file(*secret_file);
    if (!secret) return {std::nullopt, fmt::format("cannot read the token secret file {}", *secret_file)};
  }
  if (!secret || secret->empty()) {
    return {std::nullopt, "a token secret is required (--jwt-secret-file or --jwt-secret); there is no built-in one"};
  }
  // For a file this counts what is left after trimming: 31 characters and a newline are refused.
  if (secret->size() < 32) return {std::nullopt, "the token secret must be at least 32 characters long"};
  config.jwt_secret = *secret;
  if (key) {
    if (key->empty()) return {std::nullopt, "the publishable key must not be empty"};
    config.publishable_key = *key;
  }
  if (site) config.site_url = *site;
  // A list given as empty replaces the default localhost patterns with no patterns at all.
  if (allow) config.redirect_allow = split_list(*allow);
  if (limit) {
    // The digit test refuses signs and spaces that std::stoull would accept, and 12 digits stay
    // far below its overflow. Zero passes.
    if (limit->empty() || limit->find_first_not_of("0123456789") != std::string::npos || limit->size() > 12)
      return {std::nullopt, fmt::format("bad body limit {}", *limit)};
    config.body_limit = std::stoull(*limit);
  }
  if (mail_interval) {
    // Six digits at most, so that the value, up to 999999, fits an int.
    if (mail_interval->empty() || mail_interval->find_first_not_of("0123456789") != std::string::npos ||
        mail_interval->size() > 6)
      return {std::nullopt, fmt::format("bad mail interval {}", *mail_interval)};
    config.mail_interval_seconds = std::stoi(*mail_interval);
  }
  return {config, ""};
}

}  // namespace vantory::cloud
