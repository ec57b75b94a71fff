#pragma once
// The service's settings, from flags first and then from the environment.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantory::cloud {

struct Config {
  std::string host = "127.0.0.1";
  int port = 54321;        // 0 picks a free port
  std::string database;    // libpq connection string
  std::string jwt_secret;  // HS256 key of the access tokens
  std::string publishable_key = "vantory-local-publishable-key";
  bool test_routes = false;
  std::string site_url;  // where a refused redirect goes; default: the service's own address
  std::vector<std::string> redirect_allow = {"http://localhost:*/**", "http://127.0.0.1:*/**", "http://[::1]:*/**"};
  size_t body_limit = 8 * 1024 * 1024;
  int mail_interval_seconds = 60;  // between two code mails to one address
  int access_token_seconds = 3600;
  size_t connections = 16;
};

struct ConfigResult {
  std::optional<Config> config;
  std::string error;  // set when config is empty
  bool help = false;
};

using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

ConfigResult parse_config(const std::vector<std::string>& args, const EnvLookup& env);
std::string config_usage();

// Reads a secret file, trimming a trailing newline; nullopt when it cannot be read.
std::optional<std::string> read_secret_file(const std::string& path);

}  // namespace vantory::cloud
