/*
 * Keeps onboarding state in three tables and mirrors part of it in user_profile. Progress has one
 * row per user, answers one per user, question and onboarding version, consents one per user and
 * policy version; the ON CONFLICT clauses rest on these keys being unique. Updates of user_profile
 * match its id against the user and change nothing when no such profile exists. Functions with
 * several statements leave the transaction to the caller.
 */
#include "commands/users/onboarding_store.h"

#include "app/json_text.h"
#include "store/ids.h"
#include "store/time_text.h"

namespace vantory::users {

using nlohmann::json;

void save_progress_screen(db::Connection& conn, const std::string& user, const std::string& screen,
                          const std::string& now) {
  // On a conflict the new uuid and started_at are dropped, so the row keeps its first id and start
  // time.
  conn.execute(
      "INSERT INTO onboarding_progress (id, user_id, current_screen, completed, started_at, updated_at) "
      "VALUES (?1, ?2, ?3, 0, ?4, ?4) ON CONFLICT(user_id) DO UPDATE SET current_screen = excluded.current_screen, "
      "completed = 0, updated_at = excluded.updated_at",
      store::new_uuid_v4(), user, screen, now);
}

void save_response(db::Connection& conn, const std::string& user, const std::string& key, const std::string& value,
                   const std::string& now) {
  // Answering the same question again replaces the value and its time and clears synced, so the
  // new answer counts as unsynced.
  conn.execute(
      "INSERT INTO onboarding_responses_local (id, user_id, question_key, response_value, onboarding_version, "
      "answered_at, synced) VALUES (?1, ?2, ?3, ?4, 'v1', ?5, 0) "
      "ON CONFLICT(user_id, question_key, onboarding_version) DO UPDATE SET "
      "response_value = excluded.response_value, answered_at = excluded.answered_at, synced = 0",
      store::new_uuid_v4(), user, key, value, now);
}

json load_progress(db::Connection& conn, const std::string& user) {
  // These defaults are the answer for a user without any rows.
  json out = {{"current_screen", nullptr}, {"completed", false}, {"responses", json::array()}};
  auto progress = conn.prepare("SELECT current_screen, completed FROM onboarding_progress WHERE user_id = ?1");
  progress.bind(1, user);
  if (progress.step()) {
    if (auto screen = progress.get_opt_text(0)) out["current_screen"] = *screen;
    // Only the integer 1 counts as completed; the type check comes first so that NULL or text
    // reads as false.
    out["completed"] = progress.column_type(1) == SQLITE_INTEGER && progress.get_int64(1) == 1;
  }
  // answered_at moves with each new save, so an answer given again goes behind the earlier ones.
  auto answers = conn.prepare(
      "SELECT question_key, response_value, answered_at FROM onboarding_responses_local WHERE user_id = ?1 "
      "ORDER BY answered_at ASC");
  answers.bind(1, user);
  while (answers.step()) {
    std::string stored = answers.get_text(1);
    // Text that does not parse is passed on as a plain string, so one odd row does not fail the
    // whole load.
    auto value = parse_json_text(stored, {.max_depth = 128});
    out["responses"].push_back({{"question_key", answers.get_text(0)},
                                {"response_value", value ? *value : json(stored)},
                                {"answered_at", answers.get_text(2)}});
  }
  return out;
}

int64_t count_responses(db::Connection& conn, const std::string& user) {
  return conn.query_int64("SELECT COUNT(*) FROM onboarding_responses_local WHERE user_id = ?1", user);
}

void mark_complete(db::Connection& conn, const std::string& user, const std::string& now) {
  // A user who completes without a progress row gets one whose started_at equals the completion
  // time; an existing row keeps its own.
  conn.execute(
      "INSERT INTO onboarding_progress (id, user_id, current_screen, completed, started_at, updated_at) "
      "VALUES (?1, ?2, 'tracking', 1, ?3, ?3) ON CONFLICT(user_id) DO UPDATE SET current_screen = 'tracking', "
      "completed = 1, updated_at = excluded.updated_at",
      store::new_uuid_v4(), user, now);
  conn.execute(
      "UPDATE user_profile SET onboarding_completed = 1, onboarding_step = 'tracking', updated_at = ?1 WHERE id = ?2",
      now, user);
}

void reset_onboarding(db::Connection& conn, const std::string& user) {
  conn.execute("DELETE FROM onboarding_progress WHERE user_id = ?1", user);
  conn.execute("DELETE FROM onboarding_responses_local WHERE user_id = ?1", user);
  conn.execute("DELETE FROM privacy_consents_local WHERE user_id = ?1", user);
  conn.execute(
      "UPDATE user_profile SET onboarding_completed = 0, onboarding_step = NULL, privacy_consent_data = '{}', "
      "updated_at = ?1 WHERE id = ?2",
      store::now_rfc3339(), user);
}

bool has_consent(db::Connection& conn, const std::string& user, const std::string& version) {
  // json_extract fails on malformed JSON, so the CASE asks json_valid first; bad or NULL text
  // yields NULL, which equals no version. The outer SELECT gives one row or none, which makes
  // step() the answer.
  auto stmt = conn.prepare(
      "SELECT 1 WHERE EXISTS (SELECT 1 FROM user_profile WHERE id = ?1 AND CASE WHEN "
      "json_valid(privacy_consent_data) "
      "THEN json_extract(privacy_consent_data, '$.policy_version') END = ?2) "
      "OR EXISTS (SELECT 1 FROM privacy_consents_local WHERE user_id = ?1 AND policy_version = ?2)");
  stmt.bind_all(user, version);
  return stmt.step();
}

void save_consent(db::Connection& conn, const std::string& user, const std::string& version, const std::string& digest,
                  const std::string& accepted_at) {
  conn.execute(
      "INSERT INTO privacy_consents_local (id, user_id, policy_version, accepted_at, consent_text_hash, synced) "
      "VALUES (?1, ?2, ?3, ?4, ?5, 0) ON CONFLICT(user_id, policy_version) DO UPDATE SET "
      "accepted_at = excluded.accepted_at, consent_text_hash = excluded.consent_text_hash, synced = 0",
      store::new_uuid_v4(), user, version, accepted_at, digest);
  // Keys in byte order: accepted_at, consent_text_hash, policy_version.
  json current = {{"policy_version", version}, {"accepted_at", accepted_at}, {"consent_text_hash", digest}};
  // synced = 0 and a raised sync_version mark the profile as changed: NULL counts as 0 and becomes
  // 1, 4 becomes 5. accepted_at stays the moment of consent, while updated_at takes the time of
  // this write.
  conn.execute(
      "UPDATE user_profile SET privacy_consent_data = ?1, updated_at = ?2, synced = 0, "
      "sync_version = COALESCE(sync_version, 0) + 1 WHERE id = ?3",
      current.dump(), store::now_rfc3339(), user);
}

}  // namespace vantory::users
