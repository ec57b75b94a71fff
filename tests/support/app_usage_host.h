#pragma once
// A vantory-host with a fresh data folder for the application-usage tests:
// time entries and segments made through its commands, and a look into the
// profile database file for what the commands do not return.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "store/db.h"
#include "support/host_process.h"

namespace vantory::test {

class AppUsageHost {
 public:
  explicit AppUsageHost(std::map<std::string, std::string> env = {{"TZ", "Europe/Berlin"}});
  HostProcess& host() { return *host_; }
  const std::filesystem::path& data_dir() const { return dir_.path(); }

  // Calls a command that must succeed and returns its value.
  nlohmann::json ok(const std::string& cmd, const nlohmann::json& args);
  // A time entry starting at `start_time`; returns its id.
  std::string time_entry(const std::string& start_time, const nlohmann::json& extra = nlohmann::json::object());
  // Turns the profile's "Read window titles" (screen_monitoring_allowed) on or off.
  void read_window_titles(bool on);
  // A segment of `time_entry_id`: these keys over a default 60-second segment.
  HostReply segment(const std::string& time_entry_id, const nlohmann::json& keys);
  // The active profile's database file, opened by the test itself.
  db::Connection profile_db();

 private:
  TempDir dir_;
  std::unique_ptr<HostProcess> host_;
};

}  // namespace vantory::test
