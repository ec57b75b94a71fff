#pragma once
// Everything the routes share: settings, the database pool, the table catalogue, and the switches
// and records of the test routes (faults, the request log, the next Google identity).
#include <atomic>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue.h"
#include "config.h"
#include "pg.h"
#include "try_limit.h"

namespace vantory::cloud {

struct Fault {
  std::string path;    // a request path that starts with this is hit
  std::string method;  // empty: any
  std::string kind;    // "delay", "reset", "500", "503", "html"
  int delay_ms = 16000;
  int remaining = -1;  // -1: until cleared
};

struct LoggedRequest {
  std::string method, path, query, prefer;
  int status = 0;
  int rows = -1;  // rows sent (upsert) or answered (read); -1 when not a row call
};

class ServiceState {
 public:
  ServiceState(Config config, std::string base_url);

  const Config config;
  const std::string base_url;  // http://HOST:PORT
  PgPool pool;
  Catalogue catalogue;

  // Wrong tries, per address and per client, with the hosted backend's default limits: code
  // verification 30 per five minutes, the token endpoint (passwords) 150 per five minutes, each in
  // bursts of up to 30.
  TryLimit code_tries{30, std::chrono::seconds(10)};
  TryLimit password_tries{30, std::chrono::seconds(2)};
  // Feedback reports, per client and per device: ten in a burst, then one every six minutes.
  TryLimit feedback_tries{10, std::chrono::minutes(6)};

  std::atomic<int> access_token_seconds;
  std::atomic<int> mail_interval_seconds;
  std::atomic<bool> stamp_updated_at{true};
  std::atomic<bool> missing_table_as_42p01{false};

  std::optional<Fault> take_fault(const std::string& method, const std::string& path);
  void add_fault(Fault fault);
  void clear_faults();

  void log_request(LoggedRequest entry);
  nlohmann::json request_log();
  void clear_request_log();

  // Queued answers of the stand-in identity page: {"email", "full_name", ...} or {"error", ...}.
  void push_google(nlohmann::json next);
  std::optional<nlohmann::json> pop_google();

  void reset_switches();

  // Recovery mails, per address whether or not it has an account (so the answer tells nobody
  // which addresses do): 0 when one may go now (and the time is noted), else the seconds to wait.
  int take_recovery_mail(const std::string& email);

 private:
  std::mutex mutex_;
  std::vector<Fault> faults_;
  std::deque<LoggedRequest> log_;
  std::deque<nlohmann::json> google_;
  std::unordered_map<std::string, std::chrono::steady_clock::time_point> recovery_mails_;
};

}  // namespace vantory::cloud
