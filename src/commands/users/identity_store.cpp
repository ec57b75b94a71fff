/*
 * Reads and writes identity and profile rows with SQL on the connection passed in. The find
 * functions tell the caller which identity or profile fits, and the write functions claim,
 * activate or insert one. In canonical_identity, auth_user_id is the present holder and
 * last_auth_user_id the latest one, so the functions that set an identity's holder set both. No
 * function opens a transaction, so steps that belong together need the caller's.
 */
#include "commands/users/identity_store.h"

#include "store/default_work_schedule.h"

namespace vantory::users {

bool any_identity_linked(db::Connection& root) {
  return root.query_int64(
             "SELECT EXISTS(SELECT 1 FROM canonical_identity WHERE auth_user_id IS NOT NULL OR "
             "last_auth_user_id IS NOT NULL)") != 0;
}

std::optional<IdentityLink> find_identity_by_account(db::Connection& root, const std::string& account) {
  auto stmt = root.prepare("SELECT id, profile_id FROM canonical_identity WHERE auth_user_id = ?1 LIMIT 1");
  stmt.bind(1, account);
  if (!stmt.step()) return std::nullopt;
  return IdentityLink{stmt.get_int64(0), stmt.get_text(1)};
}

std::optional<std::string> find_last_auth_user_id(db::Connection& root, const std::string& profile_id) {
  return root.query_opt_text("SELECT last_auth_user_id FROM canonical_identity WHERE profile_id = ?1 LIMIT 1",
                             profile_id);
}

// A blank auth_user_id counts as unclaimed just as NULL does. When several profiles share the
// e-mail, the greatest updated_at wins.
std::optional<std::string> find_unclaimed_profile_by_email(db::Connection& root, const std::string& email) {
  return root.query_opt_text(
      "SELECT id FROM user_profile WHERE lower(email) = lower(?1) AND (auth_user_id IS NULL OR trim(auth_user_id) = "
      "'') ORDER BY updated_at DESC LIMIT 1",
      email);
}

std::optional<int64_t> find_identity_for_profile(db::Connection& root, const std::string& profile_id) {
  auto stmt = root.prepare("SELECT id FROM canonical_identity WHERE profile_id = ?1 LIMIT 1");
  stmt.bind(1, profile_id);
  if (!stmt.step()) return std::nullopt;
  return stmt.get_int64(0);
}

void insert_profile_if_missing(db::Connection& root, const std::string& id, const std::string& display_name,
                               const std::optional<std::string>& email, const std::optional<std::string>& avatar_url,
                               const std::string& now) {
  // OR IGNORE turns a taken id into no change, so a profile already there keeps its settings. ?1
  // fills both id and auth_user_id, so a new profile starts out held by its own id.
  root.execute(
      "INSERT OR IGNORE INTO user_profile (id, auth_user_id, display_name, email, avatar_url, onboarding_completed, "
      "onboarding_step, work_schedule, timezone, daily_goal_hours, notifications_enabled, idle_reminder_enabled, "
      "idle_threshold_minutes, break_reminder_enabled, break_interval_minutes, data_retention_days, created_at, "
      "updated_at, synced, sync_version) VALUES (?1, ?1, ?2, ?3, ?4, 0, NULL, ?5, 'UTC', 8.0, 1, 1, 120, 0, 50, 90, "
      "?6, ?6, 0, 1)",
      id, display_name, email, avatar_url, store::default_work_schedule_json(), now);
}

void apply_link_to_profile(db::Connection& root, const std::string& profile_id, const std::string& account,
                           const std::optional<std::string>& email, const std::optional<std::string>& display_name,
                           const std::optional<std::string>& avatar_url, const std::string& now) {
  // The CASE branches fall back to the column itself, so a missing or blank argument leaves the
  // stored value. A profile named 'Local User' linked with the name 'Ann' becomes 'Ann', while one
  // named 'Bea' keeps its name.
  root.execute(
      "UPDATE user_profile SET auth_user_id = ?2, "
      "email = CASE WHEN trim(COALESCE(?3, '')) <> '' AND NOT EXISTS (SELECT 1 FROM user_profile o WHERE o.email = ?3 "
      "AND o.id <> ?1) THEN ?3 ELSE email END, "
      "display_name = CASE WHEN trim(COALESCE(?4, '')) <> '' AND (trim(display_name) = '' OR display_name = 'Local "
      "User' OR display_name = 'Vantory User') THEN ?4 ELSE display_name END, "
      "avatar_url = CASE WHEN trim(COALESCE(?5, '')) <> '' THEN ?5 ELSE avatar_url END, updated_at = ?6 WHERE id = ?1",
      profile_id, account, email, display_name, avatar_url, now);
}

void activate_identity(db::Connection& root, int64_t identity_id, const std::string& now) {
  // Clear first, then set: in the other order the clearing would wipe the new mark too. An
  // identity_id without a row leaves no identity active.
  root.execute("UPDATE canonical_identity SET is_active = 0");
  root.execute("UPDATE canonical_identity SET is_active = 1, updated_at = ?2 WHERE id = ?1", identity_id, now);
}

// Sets is_active by profile and, unlike activate_identity, does not clear the mark of other
// identities.
void link_profile_identity(db::Connection& root, const std::string& profile_id, const std::string& account,
                           const std::string& now) {
  root.execute(
      "UPDATE canonical_identity SET auth_user_id = ?2, last_auth_user_id = ?2, is_active = 1, updated_at = ?3 "
      "WHERE profile_id = ?1",
      profile_id, account, now);
}

// Leaves auth_user_id as it is, so this records the latest account without making it the holder.
void set_identity_last_account(db::Connection& root, int64_t identity_id, const std::string& account,
                               const std::string& now) {
  root.execute("UPDATE canonical_identity SET last_auth_user_id = ?2, updated_at = ?3 WHERE id = ?1", identity_id,
               account, now);
}

void set_identity_account(db::Connection& root, int64_t identity_id, const std::string& account,
                          const std::string& now) {
  root.execute("UPDATE canonical_identity SET auth_user_id = ?2, last_auth_user_id = ?2, updated_at = ?3 WHERE id = ?1",
               identity_id, account, now);
}

int64_t insert_identity(db::Connection& root, const std::string& profile_id, const std::string& device_id,
                        const std::string& account, const std::string& now) {
  root.execute(
      "INSERT INTO canonical_identity (profile_id, device_id, auth_user_id, last_auth_user_id, is_active, "
      "created_at, updated_at) VALUES (?1, ?2, ?3, ?3, 0, ?4, ?4)",
      profile_id, device_id, account, now);
  // Read right after the insert, since another insert on this connection would change the answer.
  return root.last_insert_rowid();
}

bool root_has_running_entry(db::Connection& root, const std::string& profile_id, const std::string& user) {
  // The table is looked up first because preparing a statement on a missing table fails; && then
  // skips the second query. One sign is enough for a running entry: no end_time, a nonzero
  // is_active or the status 'RUNNING'.
  return root.query_int64(
             "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'time_entries')") &&
         root.query_int64(
             "SELECT EXISTS(SELECT 1 FROM time_entries WHERE user_id IN (?1, ?2) AND (end_time IS NULL OR "
             "COALESCE(is_active, 0) != 0 OR status = 'RUNNING'))",
             profile_id, user);
}

}  // namespace vantory::users
