#pragma once
// What the black-box tests of the tracking and project commands share: a
// data folder started once by vantory-host, and direct access to its active
// profile's database file for setting up rows and checking what was stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "store/db.h"
#include "support/host_process.h"

namespace vantory::test {

class TrackingData {
 public:
  // Starts vantory-host once on a fresh folder so that the store exists.
  TrackingData();
  const std::filesystem::path& folder() const { return dir_.path(); }
  // The active profile id, the owner of every row.
  const std::string& owner() const { return owner_; }
  std::filesystem::path profile_file() const;
  // A connection to the profile file (foreign keys on, waits for the host's writes).
  db::Connection open() const;
  int64_t count(const std::string& sql) const;
  std::string text(const std::string& sql) const;

 private:
  TempDir dir_;
  std::string owner_;
};

// Asserts the call succeeded and returns its value.
nlohmann::json ok(const HostReply& reply);

}  // namespace vantory::test

namespace vantory::test {

// A time_entries row written directly, for states the commands never leave
// (zombies, entries of other users, crashed runs). Absent values are NULL.
struct EntryRow {
  std::string id;
  std::string user_id;
  std::string start_time;
  std::optional<std::string> end_time;
  std::optional<std::string> date_local;
  std::optional<int64_t> start_at;
  std::optional<int64_t> end_at;
  std::optional<int64_t> duration;
  int64_t duration_ms = 0;
  int64_t is_active = 1;
  std::string status = "RUNNING";
  std::optional<std::string> project_id;
};
void insert_entry(db::Connection& conn, const EntryRow& row);
// A bare profile row, so that entries of another user can exist.
void insert_profile(db::Connection& conn, const std::string& id);

}  // namespace vantory::test
