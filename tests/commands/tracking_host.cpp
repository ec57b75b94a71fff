/*
 * Builds a store on disk by letting the host run once with no input, then reads the active profile
 * id from the root database to locate that profile's data.db. The query helpers call open() anew
 * each time, so their connections are not shared with the caller. The insert helpers write through
 * SQL on a connection the test passes in, past the commands' own checks.
 */
#include "commands/tracking_host.h"
#include "support/store_file.h"

namespace vantory::test {

TrackingData::TrackingData() {
  auto run = HostProcess::run_once(dir_.path(), "");
  if (run.exit_code != 0) ADD_FAILURE() << "store start-up failed: " << run.err;
  auto root = db::Connection::open((dir_.path() / "Vantory" / "vantory.db").string(), SQLITE_OPEN_READWRITE);
  // Without an active identity the id becomes "", and profile_file() then points at
  // profiles/data.db.
  owner_ = root.query_opt_text("SELECT profile_id FROM canonical_identity WHERE is_active = 1").value_or("");
}

std::filesystem::path TrackingData::profile_file() const {
  return dir_.path() / "Vantory" / "profiles" / owner_ / "data.db";
}

db::Connection TrackingData::open() const { return open_store_file(profile_file()); }

int64_t TrackingData::count(const std::string& sql) const { return open().query_int64(sql); }

// A missing value reads as the literal <null>, which keeps it apart from a stored empty string.
std::string TrackingData::text(const std::string& sql) const { return open().query_opt_text(sql).value_or("<null>"); }

nlohmann::json ok(const HostReply& reply) {
  EXPECT_TRUE(reply.ok) << reply.error;
  return reply.value;
}

}  // namespace vantory::test

namespace vantory::test {

void insert_entry(db::Connection& conn, const EntryRow& r) {
  conn.execute(
      "INSERT INTO time_entries (id, user_id, project_id, start_time, end_time, date_local, start_at, end_at, "
      "duration, duration_ms, is_active, status, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
      "?10, ?11, ?12, '2020-01-01T00:00:00+00:00', '2020-01-01T00:00:00+00:00')",
      r.id, r.user_id, r.project_id, r.start_time, r.end_time, r.date_local, r.start_at, r.end_at, r.duration,
      r.duration_ms, r.is_active, r.status);
}

void insert_profile(db::Connection& conn, const std::string& id) {
  // ?1 is used twice, so the display name equals the id.
  conn.execute(
      "INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at) VALUES (?1, ?1, "
      "'{}', 'UTC', '2020-01-01T00:00:00+00:00', '2020-01-01T00:00:00+00:00')",
      id);
}

}  // namespace vantory::test
