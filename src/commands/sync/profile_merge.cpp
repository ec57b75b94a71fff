#include "commands/sync/profile_merge.h"

#include <variant>
#include <vector>

#include "commands/sync/cloud_fields.h"
#include "commands/sync/cloud_row_ops.h"
#include "store/time_text.h"

namespace vantory::commands::sync {
namespace {

using nlohmann::json;
using K = ProfileColumnKind;

constexpr MergedProfileColumn kColumns[] = {
    // text
    {"display_name", K::Text},
    {"email", K::Text},
    {"avatar_url", K::Text},
    {"onboarding_step", K::Text},
    {"timezone", K::Text},
    {"language", K::Text},
    {"first_day_of_week", K::Text},
    {"date_format", K::Text},
    {"time_format", K::Text},
    {"theme", K::Text},
    {"accent_color", K::Text},
    {"dnd_start", K::Text},
    {"dnd_end", K::Text},
    {"default_template_id", K::Text},
    {"currency", K::Text},
    {"rounding_rule", K::Text},
    {"created_at", K::Text},
    {"updated_at", K::Text},
    // JSON
    {"work_schedule", K::Json},
    {"privacy_consent_data", K::Json},
    // flags
    {"onboarding_completed", K::Flag},
    {"notifications_enabled", K::Flag},
    {"idle_reminder_enabled", K::Flag},
    {"break_reminder_enabled", K::Flag},
    {"screen_monitoring_allowed", K::Flag},
    {"app_tracking_allowed", K::Flag},
    {"auto_pause_on_idle", K::Flag},
    {"prompt_discard_idle", K::Flag},
    {"resume_after_idle", K::Flag},
    {"blur_window_titles", K::Flag},
    {"track_breaks", K::Flag},
    {"prompt_break_notes", K::Flag},
    {"two_factor_enabled", K::Flag},
    {"auto_start_next_session", K::Flag},
    {"focus_notifications_enabled", K::Flag},
    {"project_check_in_enabled", K::Flag},
    {"play_sounds", K::Flag},
    {"dnd_enabled", K::Flag},
    {"daily_summary_enabled", K::Flag},
    {"weekly_report_enabled", K::Flag},
    {"bill_idle_time", K::Flag},
    {"show_app_icons", K::Flag},
    {"anonymous_usage", K::Flag},
    {"crash_reporting", K::Flag},
    {"background_sync", K::Flag},
    {"insights_enabled", K::Flag},
    {"insights_allow_window_titles", K::Flag},
    {"launch_on_startup", K::Flag},
    {"start_tracking_on_launch", K::Flag},
    {"show_in_menu_bar", K::Flag},
    {"minimize_to_tray", K::Flag},
    {"break_over_notification_enabled", K::Flag},
    {"goal_completion_notification_enabled", K::Flag},
    {"goal_milestone_notifications_enabled", K::Flag},
    // integers
    {"idle_threshold_minutes", K::Integer},
    {"break_interval_minutes", K::Integer},
    {"data_retention_days", K::Integer},
    {"tracking_interval_seconds", K::Integer},
    {"focus_duration_minutes", K::Integer},
    {"break_threshold_minutes", K::Integer},
    {"candle_global_combined_offset", K::Integer},
    {"candle_global_wick_offset", K::Integer},
    {"candle_global_flame_offset", K::Integer},
    {"sync_version", K::Integer},
    // reals
    {"daily_goal_hours", K::Real},
    {"weekly_goal_hours", K::Real},
    {"monthly_goal_hours", K::Real},
    {"default_hourly_rate", K::Real},
};

using Value = std::variant<std::string, int64_t, double>;

std::optional<Value> read_column(const json& row, const json& settings, const MergedProfileColumn& column) {
  switch (column.kind) {
    case K::Text:
      if (auto v = profile_text_field(row, settings, column.name)) return Value{*v};
      break;
    case K::Json:
      if (auto v = profile_json_text(row, settings, column.name)) return Value{*v};
      break;
    case K::Flag:
      if (auto v = profile_bool_field(row, settings, column.name)) return Value{int64_t{*v ? 1 : 0}};
      break;
    case K::Integer:
      if (auto v = profile_int_field(row, settings, column.name)) return Value{*v};
      break;
    case K::Real:
      if (auto v = profile_real_field(row, settings, column.name)) return Value{*v};
      break;
  }
  return std::nullopt;
}

// A profile made by a pull gets the same safe defaults as one made by sign-in,
// idle threshold 120 (the column holds seconds) included.
void insert_missing_profile(StatementCache& sql, const std::string& owner, const json& row, const json& settings,
                            const std::string& stamp) {
  std::optional<std::string> email = profile_text_field(row, settings, "email");
  std::string display_name =
      profile_text_field(row, settings, "display_name").value_or(row_text_field(row, "email").value_or("Vantory User"));
  sql.execute(
      "INSERT INTO user_profile (id, auth_user_id, display_name, email, avatar_url, onboarding_completed, "
      "onboarding_step, work_schedule, privacy_consent_data, timezone, daily_goal_hours, idle_threshold_minutes, "
      "created_at, updated_at, synced, sync_version) VALUES (?1, ?1, ?2, ?3, ?4, 0, NULL, ?5, ?6, ?7, ?8, 120, ?9, "
      "?9, 1, 1) ON CONFLICT(id) DO NOTHING",
      owner, display_name, email, profile_text_field(row, settings, "avatar_url"),
      profile_json_text(row, settings, "work_schedule").value_or("{}"),
      profile_json_text(row, settings, "privacy_consent_data").value_or("{}"),
      profile_text_field(row, settings, "timezone").value_or("UTC"),
      profile_real_field(row, settings, "daily_goal_hours").value_or(8.0), stamp);
}

// A profile nobody has changed on this device (made by the sign-in or the
// store with its defaults, never edited, never taken from the cloud) holds no
// choice of the user's: the account's own row replaces it whatever the clocks
// say. Else the sign-in's later stamp would keep a new device's defaults and its
// upload would put them over the settings the account already has.
bool profile_is_untouched(StatementCache& sql, const std::string& owner) {
  auto stmt = sql.get(
      "SELECT 1 FROM user_profile WHERE id = ?1 AND COALESCE(synced, 0) = 0 AND COALESCE(sync_version, 1) <= 1");
  stmt->bind(1, owner);
  return stmt->step();
}

}  // namespace

std::span<const MergedProfileColumn> merged_profile_columns() { return kColumns; }

bool apply_profile_row(StatementCache& sql, const std::string& owner, const json& row) {
  require_row_owner(row, "auth_user_id", owner);
  // The newer test compares the stamp of the row's writer with this device's
  // edits, as for every pulled row: the cloud keeps it in client_updated_at
  // and sets its own updated_at when it stores the row. An upload of an older
  // copy that reaches the cloud after a local edit is stamped later there, and
  // must not put that copy over the edit. The profile keeps the writer's stamp.
  std::optional<std::string> written = row_text_field(row, "client_updated_at");
  std::string stamp = written ? *written : row_text_field(row, "updated_at").value_or(store::now_rfc3339());
  if (!profile_is_untouched(sql, owner) &&
      remote_row_is_older(sql, "user_profile", owner, stamp, /*remote_microseconds=*/written.has_value())) {
    return false;
  }
  const json& settings = settings_object(row);

  insert_missing_profile(sql, owner, row, settings, stamp);

  // The update names only the columns the cloud row supplies; its text varies
  // with them, so it is prepared here rather than cached.
  std::string assignments = "auth_user_id = ?, synced = 1";
  std::vector<Value> values;
  for (const MergedProfileColumn& column : kColumns) {
    std::optional<Value> value =
        written && column.name == "updated_at" ? std::optional<Value>(*written) : read_column(row, settings, column);
    if (value) {
      assignments += ", ";
      assignments += column.name;
      assignments += " = ?";
      values.push_back(std::move(*value));
    }
  }
  auto update = sql.connection().prepare("UPDATE user_profile SET " + assignments + " WHERE id = ?");
  int index = 1;
  update.bind(index++, owner);
  for (const Value& value : values) {
    std::visit([&](const auto& v) { update.bind(index++, v); }, value);
  }
  update.bind(index, owner);
  update.exec();

  drop_open_outbox_events(sql, owner, "profile", owner);
  return true;
}

}  // namespace vantory::commands::sync
