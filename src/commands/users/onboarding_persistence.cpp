#include "commands/users/onboarding_persistence.h"

#include "app/json_text.h"
#include "commands/store_call.h"
#include "store/identity.h"
#include "store/ids.h"
#include "store/time_text.h"
#include "store/white_space.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

// Rows of this module belong to the active identity's owner: the trimmed
// account id when linked, else the profile id.
std::string onboarding_user_id() { return store::profile_key(store::resolve_active_identity()); }

// The trimmed argument, or the command's own refusal when nothing is left.
std::string required(const std::string& value, const char* refusal) {
  std::string_view trimmed = store::trim_white_space(value);
  if (trimmed.empty()) throw ipc::ErrorText{refusal};
  return std::string(trimmed);
}

json save_onboarding_progress(ipc::Call& call) {
  std::string screen = required(call.args.text("currentScreen"), "current_screen is required");
  std::string user = onboarding_user_id();
  std::string now = store::now_rfc3339();
  with_profile_bare_errors([&](db::Connection& conn) {
    // Saving any screen, also after completion, marks onboarding as not done.
    conn.execute(
        "INSERT INTO onboarding_progress (id, user_id, current_screen, completed, started_at, updated_at) "
        "VALUES (?1, ?2, ?3, 0, ?4, ?4) ON CONFLICT(user_id) DO UPDATE SET current_screen = excluded.current_screen, "
        "completed = 0, updated_at = excluded.updated_at",
        store::new_uuid_v4(), user, screen, now);
  });
  return nullptr;
}

json save_onboarding_response(ipc::Call& call) {
  std::string key = required(call.args.text("questionKey"), "question_key is required");
  std::string value = call.args.json("value").dump();
  std::string user = onboarding_user_id();
  std::string now = store::now_rfc3339();
  with_profile_bare_errors([&](db::Connection& conn) {
    conn.execute(
        "INSERT INTO onboarding_responses_local (id, user_id, question_key, response_value, onboarding_version, "
        "answered_at, synced) VALUES (?1, ?2, ?3, ?4, 'v1', ?5, 0) "
        "ON CONFLICT(user_id, question_key, onboarding_version) DO UPDATE SET "
        "response_value = excluded.response_value, answered_at = excluded.answered_at, synced = 0",
        store::new_uuid_v4(), user, key, value, now);
  });
  return nullptr;
}

json load_onboarding_progress(ipc::Call&) {
  std::string user = onboarding_user_id();
  return with_profile_bare_errors([&](db::Connection& conn) {
    json out = {{"current_screen", nullptr}, {"completed", false}, {"responses", json::array()}};
    auto progress = conn.prepare("SELECT current_screen, completed FROM onboarding_progress WHERE user_id = ?1");
    progress.bind(1, user);
    if (progress.step()) {
      if (auto screen = progress.get_opt_text(0)) out["current_screen"] = *screen;
      out["completed"] = progress.column_type(1) == SQLITE_INTEGER && progress.get_int64(1) == 1;
    }
    auto answers = conn.prepare(
        "SELECT question_key, response_value, answered_at FROM onboarding_responses_local WHERE user_id = ?1 "
        "ORDER BY answered_at ASC");
    answers.bind(1, user);
    while (answers.step()) {
      std::string stored = answers.get_text(1);
      // Text that is not JSON comes back as a string holding it unchanged.
      auto value = parse_json_text(stored, {.max_depth = 128});
      out["responses"].push_back({{"question_key", answers.get_text(0)},
                                  {"response_value", value ? *value : json(stored)},
                                  {"answered_at", answers.get_text(2)}});
    }
    return out;
  });
}

json mark_onboarding_complete(ipc::Call&) {
  std::string user = onboarding_user_id();
  std::string now = store::now_rfc3339();
  with_profile_bare_errors([&](db::Connection& conn) {
    if (conn.query_int64("SELECT COUNT(*) FROM onboarding_responses_local WHERE user_id = ?1", user) == 0) {
      refuse("Cannot mark onboarding complete without saved onboarding responses");
    }
    conn.execute(
        "INSERT INTO onboarding_progress (id, user_id, current_screen, completed, started_at, updated_at) "
        "VALUES (?1, ?2, 'tracking', 1, ?3, ?3) ON CONFLICT(user_id) DO UPDATE SET current_screen = 'tracking', "
        "completed = 1, updated_at = excluded.updated_at",
        store::new_uuid_v4(), user, now);
    // The new updated_at queues the profile for upload.
    conn.execute(
        "UPDATE user_profile SET onboarding_completed = 1, onboarding_step = 'tracking', updated_at = ?1 WHERE id = ?2",
        now, user);
  });
  return nullptr;
}

json reset_onboarding_progress(ipc::Call&) {
  std::string user = onboarding_user_id();
  with_profile_bare_errors([&](db::Connection& conn) {
    conn.execute("DELETE FROM onboarding_progress WHERE user_id = ?1", user);
    conn.execute("DELETE FROM onboarding_responses_local WHERE user_id = ?1", user);
    conn.execute("DELETE FROM privacy_consents_local WHERE user_id = ?1", user);
    conn.execute(
        "UPDATE user_profile SET onboarding_completed = 0, onboarding_step = NULL, privacy_consent_data = '{}', "
        "updated_at = ?1 WHERE id = ?2",
        store::now_rfc3339(), user);
  });
  return nullptr;
}

json has_privacy_consent(ipc::Call& call) {
  std::string version = required(call.args.text("version"), "version is required");
  std::string user = onboarding_user_id();
  return with_profile_bare_errors([&](db::Connection& conn) {
    auto stmt = conn.prepare(
        "SELECT 1 WHERE EXISTS (SELECT 1 FROM user_profile WHERE id = ?1 AND CASE WHEN "
        "json_valid(privacy_consent_data) "
        "THEN json_extract(privacy_consent_data, '$.policy_version') END = ?2) "
        "OR EXISTS (SELECT 1 FROM privacy_consents_local WHERE user_id = ?1 AND policy_version = ?2)");
    stmt.bind_all(user, version);
    return stmt.step();
  });
}

json save_privacy_consent(ipc::Call& call) {
  std::string version = required(call.args.text("version"), "version is required");
  std::string digest = required(call.args.text("textHash"), "text_hash is required");
  std::string user = onboarding_user_id();
  std::string accepted_at = store::now_rfc3339();
  with_profile_bare_errors([&](db::Connection& conn) {
    conn.execute(
        "INSERT INTO privacy_consents_local (id, user_id, policy_version, accepted_at, consent_text_hash, synced) "
        "VALUES (?1, ?2, ?3, ?4, ?5, 0) ON CONFLICT(user_id, policy_version) DO UPDATE SET "
        "accepted_at = excluded.accepted_at, consent_text_hash = excluded.consent_text_hash, synced = 0",
        store::new_uuid_v4(), user, version, accepted_at, digest);
    // Keys in byte order: accepted_at, consent_text_hash, policy_version.
    json current = {{"policy_version", version}, {"accepted_at", accepted_at}, {"consent_text_hash", digest}};
    // Without a profile row of this id only the history row is written.
    conn.execute(
        "UPDATE user_profile SET privacy_consent_data = ?1, updated_at = ?2, synced = 0, "
        "sync_version = COALESCE(sync_version, 0) + 1 WHERE id = ?3",
        current.dump(), store::now_rfc3339(), user);
  });
  return nullptr;
}

}  // namespace

void attach_onboarding_persistence(ipc::BodyTable& table) {
  table.attach("save_onboarding_progress", save_onboarding_progress);
  table.attach("save_onboarding_response", save_onboarding_response);
  table.attach("load_onboarding_progress", load_onboarding_progress);
  table.attach("mark_onboarding_complete", mark_onboarding_complete);
  table.attach("reset_onboarding_progress", reset_onboarding_progress);
  table.attach("has_privacy_consent", has_privacy_consent);
  table.attach("save_privacy_consent", save_privacy_consent);
}

}  // namespace vantory::commands
