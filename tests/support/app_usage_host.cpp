/*
 * Sets up application-usage data by sending commands to a spawned host, and opens the host's
 * SQLite file directly for checks. The set-up helpers go through ok(), which turns a refused
 * command into an exception, while segment() hands back the raw reply so that a test can also
 * examine a refusal.
 */
#include "support/app_usage_host.h"

#include <sqlite3.h>

#include <stdexcept>

namespace vantory::test {
namespace fs = std::filesystem;
using nlohmann::json;

// dir_ is declared before host_, so the folder exists before the host starts and is removed only
// after the host has ended.
AppUsageHost::AppUsageHost(std::map<std::string, std::string> env)
    : host_(std::make_unique<HostProcess>(dir_.path(), std::vector<std::string>{}, std::move(env))) {}

json AppUsageHost::ok(const std::string& cmd, const json& args) {
  HostReply reply = host_->call(cmd, args);
  if (!reply.ok) throw std::runtime_error(cmd + " failed: " + reply.error);
  return reply.value;
}

std::string AppUsageHost::time_entry(const std::string& start_time, const json& extra) {
  json args = extra;
  // Set after the copy, so `start_time` wins over a startTime in `extra`.
  args["startTime"] = start_time;
  return ok("create_time_entry_local", args).at("id").get<std::string>();
}

void AppUsageHost::read_window_titles(bool on) {
  std::string id = ok("get_current_user", json::object()).at("id").get<std::string>();
  ok("update_user", {{"id", id}, {"request", {{"screen_monitoring_allowed", on}}}});
}

HostReply AppUsageHost::segment(const std::string& time_entry_id, const json& keys) {
  json args = {{"timeEntryId", time_entry_id},
               {"appName", "Editor"},
               {"startTime", "2026-03-10T09:00:00.000Z"},
               {"duration", 60},
               {"productiveTime", 60},
               {"idleTime", 0},
               {"breakTime", 0}};
  // Only the named keys change: a duration of 5 leaves productiveTime at 60.
  for (const auto& [k, v] : keys.items()) args[k] = v;
  return host_->call("insert_app_entry_local", args);
}

db::Connection AppUsageHost::profile_db() {
  for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
    // Matches profiles/<folder>/data.db at whatever depth the profiles folder lies.
    if (entry.path().filename() == "data.db" && entry.path().parent_path().parent_path().filename() == "profiles") {
      sqlite3* handle = nullptr;
      // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
      if (sqlite3_open_v2(entry.path().c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        throw std::runtime_error("profile database cannot be opened");
      }
      // Waits up to five seconds for a lock held by another connection, such as the host's.
      sqlite3_busy_timeout(handle, 5000);
      return db::Connection(handle);
    }
  }
  throw std::runtime_error("no profile database under the data folder");
}

}  // namespace vantory::test
