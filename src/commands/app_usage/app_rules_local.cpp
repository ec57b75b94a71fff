// Application rules: the applications whose coming to the foreground may
// start tracking, with the project such a start uses. The project is local
// only: writing it leaves updated_at alone, so the sync triggers never see it.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "commands/app_usage/app_usage_commands.h"
#include "commands/app_usage/row_values.h"
#include "commands/store_call.h"
#include "store/ids.h"
#include "store/time_text.h"
#include "store/white_space.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

constexpr const char* kRuleColumns =
    "id, user_id, app_name, exe_path, trigger_enabled, created_at, updated_at, project_id";

// Trimmed text, or none when absent or blank.
std::optional<std::string> trimmed_or_none(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view trimmed = store::trim_white_space(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// `AutostartRule` from a row of the eight columns above.
json map_autostart_rule_row(const db::Statement& row) {
  json rule;
  rule["id"] = app_usage::required_text(row, 0);
  rule["user_id"] = app_usage::required_text(row, 1);
  rule["app_name"] = app_usage::required_text(row, 2);
  rule["exe_path"] = row.column_type(3) == SQLITE_TEXT ? json(row.get_text(3)) : json(nullptr);
  // NULL or a value that is not an integer counts as on.
  rule["trigger_enabled"] = row.column_type(4) == SQLITE_INTEGER ? row.get_int64(4) != 0 : true;
  rule["created_at"] = app_usage::required_text(row, 5);
  rule["updated_at"] = app_usage::required_text(row, 6);
  rule["project_id"] = row.column_type(7) == SQLITE_TEXT ? json(row.get_text(7)) : json(nullptr);
  return rule;
}

json get_app_rules_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    auto stmt = conn.prepare(
        fmt::format("SELECT {} FROM autostart_rules WHERE user_id = ?1 ORDER BY updated_at DESC", kRuleColumns));
    stmt.bind(1, owner);
    json rules = json::array();
    while (stmt.step()) rules.push_back(map_autostart_rule_row(stmt));
    return rules;
  });
}

json upsert_app_rule_local(ipc::Call& call) {
  const auto& a = call.args;
  std::string owner = store::require_active_user_id(a.opt_text("userId"));
  std::string now = store::now_rfc3339();
  std::string id = a.opt_text("id").value_or(store::new_uuid_v4());  // a given id is used as it is
  std::string app_name(store::trim_white_space(a.text("appName")));
  std::optional<std::string> exe_path = trimmed_or_none(a.opt_text("exePath"));
  int64_t trigger = a.boolean("triggerEnabled") ? 1 : 0;
  return with_profile_bare_errors([&](db::Connection& conn) {
    // Update first, insert when this user has no rule of that id; project_id
    // is written by neither, so editing a rule keeps its project.
    int64_t changed = conn.execute(
        "UPDATE autostart_rules SET app_name = ?1, exe_path = ?2, trigger_enabled = ?3, updated_at = ?4, synced = 0,"
        " sync_version = sync_version + 1 WHERE id = ?5 AND user_id = ?6",
        app_name, exe_path, trigger, now, id, owner);
    if (changed == 0) {
      conn.execute(
          "INSERT INTO autostart_rules (id, user_id, app_name, exe_path, trigger_enabled, created_at, updated_at,"
          " synced, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, 0, 1)",
          id, owner, app_name, exe_path, trigger, now);
    }
    auto stmt =
        conn.prepare(fmt::format("SELECT {} FROM autostart_rules WHERE id = ?1 AND user_id = ?2", kRuleColumns));
    stmt.bind_all(id, owner);
    if (!stmt.step()) throw AppError::database("Query returned no rows");
    return map_autostart_rule_row(stmt);
  });
}

json delete_app_rule_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) -> json {
    conn.execute("DELETE FROM autostart_rules WHERE id = ?1 AND user_id = ?2", call.args.text("id"), owner);
    return nullptr;
  });
}

// Given the locked connection: sets the rule's project and nothing else.
// True when a rule of this user had that id.
bool set_autostart_rule_project(db::Connection& conn, const std::string& owner, const std::string& id,
                                const std::optional<std::string>& project_id) {
  return conn.execute("UPDATE autostart_rules SET project_id = ?1 WHERE id = ?2 AND user_id = ?3", project_id, id,
                      owner) > 0;
}

json set_app_rule_project_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  // Blank means "the project selected at the time".
  std::optional<std::string> project_id = trimmed_or_none(call.args.opt_text("projectId"));
  return with_profile_bare_errors(
      [&](db::Connection& conn) { return set_autostart_rule_project(conn, owner, call.args.text("id"), project_id); });
}

}  // namespace

void attach_app_rules_local(ipc::BodyTable& table) {
  table.attach("get_app_rules_local", get_app_rules_local);
  table.attach("upsert_app_rule_local", upsert_app_rule_local);
  table.attach("delete_app_rule_local", delete_app_rule_local);
  table.attach("set_app_rule_project_local", set_app_rule_project_local);
}

}  // namespace vantory::commands
