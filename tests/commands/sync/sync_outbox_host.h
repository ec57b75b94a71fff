#pragma once
// A vantory-host on a fresh data folder with its outbox emptied, and the
// active profile's database beside it for fixtures the commands never write
// (old attempt times, foreign event types).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/db.h"
#include "support/host_process.h"
#include "support/store_file.h"

namespace vantory::test {

class SyncOutboxHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host answers only once its store start-up is done.
    owner = host.call("get_canonical_user_id").value.get<std::string>();
    db = open_file(dir.path() / "Vantory" / "profiles" / owner / "data.db");
    device = *db.query_opt_text("SELECT device_id FROM canonical_identity WHERE profile_id = ?1", owner);
    db.exec("DELETE FROM sync_outbox");
  }

  static db::Connection open_file(const std::filesystem::path& path) { return open_store_file(path); }

  nlohmann::json ok(const std::string& cmd, const nlohmann::json& args = nlohmann::json::object()) {
    HostReply reply = host.call(cmd, args);
    EXPECT_TRUE(reply.ok) << cmd << " " << args.dump() << ": " << reply.error;
    return reply.value;
  }
  nlohmann::json claim(const nlohmann::json& args = nlohmann::json::object()) {
    return ok("claim_sync_outbox_events", args);
  }
  // The ids of a claim's events, in answer order.
  static std::vector<std::string> ids(const nlohmann::json& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e["id"]);
    return out;
  }

  // One outbox event of the owner; `last_attempt` is an SQL expression.
  void add_event(const std::string& id, const std::string& type, const std::string& entity, const std::string& status,
                 const std::string& created_at, int64_t attempts = 0, const std::string& last_attempt = "NULL",
                 const std::string& operation = "upsert") {
    db.execute(
        "INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, "
        "payload_json, idempotency_key, status, attempt_count, last_attempt_at, last_error, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, '{}', ?1, ?7, ?8, " +
            last_attempt + ", 'before', ?9)",
        id, owner, device, type, entity, operation, status, attempts, created_at);
  }
  std::string status_of(const std::string& id) {
    return db.query_opt_text("SELECT status FROM sync_outbox WHERE id = ?1", id).value_or("(none)");
  }

  TempDir dir;
  HostProcess host{dir.path(), {}, {{"TZ", "UTC"}}};
  std::string owner;
  std::string device;
  db::Connection db;
};

// SQL text for a moment so long ago, in the form the commands write.
inline std::string ago(const std::string& modifier) {
  return "strftime('%Y-%m-%dT%H:%M:%f+00:00', 'now', '" + modifier + "')";
}

}  // namespace vantory::test
