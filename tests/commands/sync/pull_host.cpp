/*
 * Sends commands to a running host and checks their effect by a second route, the profile's
 * database file. SetUp links the account first, since the batches and the database path both use
 * its id. The query helpers open a new connection per call, so they see what the host has
 * committed by then.
 */
#include "commands/sync/pull_host.h"

#include "store/open.h"

namespace vantory::test {

using nlohmann::json;

void PullHost::SetUp() {
  HostReply linked = host.call("link_auth_user", {{"authUserId", kAccount}});
  // A fatal failure in SetUp keeps the test body from running against an unlinked profile.
  ASSERT_TRUE(linked.ok) << linked.error << host.stderr_text();
}

HostReply PullHost::batch(const std::string& entity_type, const std::vector<json>& rows, const json& cursor_time,
                          const json& cursor_id) {
  return host.call("apply_cloud_sync_batch", {{"authUserId", kAccount},
                                              {"entityType", entity_type},
                                              {"rows", json(rows)},
                                              {"cursorUpdatedAt", cursor_time},
                                              {"cursorId", cursor_id}});
}

json PullHost::applied(const std::string& entity_type, const std::vector<json>& rows) {
  HostReply reply = batch(entity_type, rows);
  // ASSERT_TRUE needs a void function, so a refusal is only recorded here and the caller still
  // gets the reply's value.
  EXPECT_TRUE(reply.ok) << entity_type << ": " << reply.error;
  return reply.value;
}

db::Connection PullHost::profile_db() {
  return store::open_database(dir.path() / "Vantory" / "profiles" / kAccount / "data.db");
}

int64_t PullHost::count(const std::string& sql) { return profile_db().query_int64(sql); }

std::optional<std::string> PullHost::text(const std::string& sql) { return profile_db().query_opt_text(sql); }

std::optional<std::string> PullHost::cursor(const std::string& entity_type) {
  // Without COALESCE a NULL part would turn the whole text NULL, and a row with no cursor yet
  // would look like a missing row.
  return profile_db().query_opt_text(
      "SELECT COALESCE(last_pulled_at, 'null') || '|' || COALESCE(last_pulled_id, 'null') FROM sync_state WHERE "
      "entity_type = ?1",
      entity_type);
}

int64_t PullHost::open_events(const std::string& entity_type, const std::string& entity_id) {
  return profile_db().query_int64(
      "SELECT COUNT(*) FROM sync_outbox WHERE entity_type = ?1 AND entity_id = ?2 AND status IN ('pending', "
      "'syncing', 'failed')",
      entity_type, entity_id);
}

}  // namespace vantory::test
