/*
 * Ties the name of each profile column to a pointer to the record member of that name in one
 * constant table, then works from that table. The JSON form visits its entries in order, and the
 * profile store uses the same entries to read rows and to build and bind its SQL, so a spelling
 * here is at once a JSON key and a column name. The default builder stands apart: it fills a new
 * record in memory and leaves storing it to the caller.
 */
#include "commands/users/user_profile.h"

#include <array>
#include <cmath>

#include "store/ids.h"
#include "store/time_text.h"

namespace vantory::users {

using nlohmann::ordered_json;
using P = UserProfile;

namespace {

// The name is stringized from the member itself, so the two cannot drift apart. Renaming a member
// therefore renames its JSON key and the column the SQL asks for.
#define COLUMN(name) \
  ProfileColumn { #name, &P::name }
// The size must match the number of entries. One entry too many does not compile, but one too few
// does: the last slot would then hold an empty name and a null member pointer, which the loops
// over the table would go on to use.
constexpr std::array<ProfileColumn, 75> kColumns = {{
    COLUMN(id),
    COLUMN(auth_user_id),
    COLUMN(display_name),
    COLUMN(email),
    COLUMN(avatar_url),
    COLUMN(onboarding_completed),
    COLUMN(onboarding_step),
    COLUMN(work_schedule),
    COLUMN(timezone),
    COLUMN(daily_goal_hours),
    COLUMN(notifications_enabled),
    COLUMN(idle_reminder_enabled),
    COLUMN(idle_threshold_minutes),
    COLUMN(break_reminder_enabled),
    COLUMN(break_interval_minutes),
    COLUMN(break_over_notification_enabled),
    COLUMN(screen_monitoring_allowed),
    COLUMN(app_tracking_allowed),
    COLUMN(data_retention_days),
    COLUMN(language),
    COLUMN(first_day_of_week),
    COLUMN(date_format),
    COLUMN(time_format),
    COLUMN(theme),
    COLUMN(accent_color),
    COLUMN(weekly_goal_hours),
    COLUMN(monthly_goal_hours),
    COLUMN(auto_pause_on_idle),
    COLUMN(prompt_discard_idle),
    COLUMN(resume_after_idle),
    COLUMN(blur_window_titles),
    COLUMN(track_breaks),
    COLUMN(prompt_break_notes),
    COLUMN(two_factor_enabled),
    COLUMN(auto_start_next_session),
    COLUMN(focus_notifications_enabled),
    COLUMN(project_check_in_enabled),
    COLUMN(widget_coach_enabled),
    COLUMN(schedule_reminder_enabled),
    COLUMN(goal_pacing_alert_enabled),
    COLUMN(project_check_in_interval_minutes),
    COLUMN(project_check_in_choice_at),
    COLUMN(play_sounds),
    COLUMN(dnd_enabled),
    COLUMN(dnd_start),
    COLUMN(dnd_end),
    COLUMN(goal_completion_notification_enabled),
    COLUMN(goal_milestone_notifications_enabled),
    COLUMN(daily_summary_enabled),
    COLUMN(weekly_report_enabled),
    COLUMN(bill_idle_time),
    COLUMN(show_app_icons),
    COLUMN(anonymous_usage),
    COLUMN(crash_reporting),
    COLUMN(background_sync),
    COLUMN(insights_enabled),
    COLUMN(insights_allow_window_titles),
    COLUMN(tracking_interval_seconds),
    COLUMN(default_template_id),
    COLUMN(focus_duration_minutes),
    COLUMN(default_hourly_rate),
    COLUMN(currency),
    COLUMN(rounding_rule),
    COLUMN(launch_on_startup),
    COLUMN(start_tracking_on_launch),
    COLUMN(show_in_menu_bar),
    COLUMN(minimize_to_tray),
    COLUMN(break_threshold_minutes),
    COLUMN(candle_global_combined_offset),
    COLUMN(candle_global_wick_offset),
    COLUMN(candle_global_flame_offset),
    COLUMN(created_at),
    COLUMN(updated_at),
    COLUMN(synced),
    COLUMN(sync_version),
}};
#undef COLUMN

// std::visit picks the overload by the member's type, so a type added to ProfileField needs an
// overload here before this compiles.
struct ToJson {
  const UserProfile& p;
  ordered_json operator()(std::string P::*f) const { return p.*f; }
  ordered_json operator()(std::optional<std::string> P::*f) const {
    return (p.*f) ? ordered_json(*(p.*f)) : ordered_json(nullptr);
  }
  ordered_json operator()(bool P::*f) const { return p.*f; }
  ordered_json operator()(int32_t P::*f) const { return p.*f; }
  // JSON has no NaN or infinity. Writing null here makes the value in memory agree with the text
  // nlohmann would write for it.
  ordered_json operator()(double P::*f) const {
    return std::isfinite(p.*f) ? ordered_json(p.*f) : ordered_json(nullptr);
  }
  ordered_json operator()(WorkSchedule P::*f) const { return work_schedule_json(p.*f); }
};

}  // namespace

std::span<const ProfileColumn> profile_columns() { return kColumns; }

// A linear scan over the table. The pointer refers to static storage, so callers may keep it.
const ProfileColumn* find_profile_column(std::string_view name) {
  for (const auto& column : kColumns) {
    if (column.name == name) return &column;
  }
  return nullptr;
}

ordered_json user_profile_json(const UserProfile& profile) {
  // ordered_json keeps keys as inserted, which carries the table order into the result; plain json
  // would sort them by name.
  ordered_json out = ordered_json::object();
  for (const auto& column : kColumns) out[std::string(column.name)] = std::visit(ToJson{profile}, column.field);
  return out;
}

UserProfile default_user_settings(std::string display_name, std::optional<std::string> email, std::string timezone) {
  UserProfile p;
  p.id = store::new_uuid_v4();
  p.display_name = std::move(display_name);
  p.email = std::move(email);
  p.timezone = std::move(timezone);
  p.work_schedule = default_work_schedule();
  p.created_at = store::now_rfc3339();
  // Copied rather than read from the clock again, so a new record has two equal times.
  p.updated_at = p.created_at;
  // The store adds 1 on each update, so a record inserted with 1 holds 2 after its first edit.
  p.sync_version = 1;

  p.language = "English";
  p.first_day_of_week = "Mon";
  p.date_format = "MM/DD/YYYY";
  p.time_format = "12h";
  p.theme = "auto";
  p.accent_color = "#C77D4C";
  // The start is later in the day than the end, so this default span runs over midnight.
  p.dnd_start = "22:00";
  p.dnd_end = "07:00";
  p.currency = "USD";
  p.rounding_rule = "none";
  // The three goals agree with each other: 5 days of 8 hours make 40, and 4 weeks of 40 make 160.
  p.daily_goal_hours = 8.0;
  p.weekly_goal_hours = 40.0;
  p.monthly_goal_hours = 160.0;
  p.default_hourly_rate = 0.0;
  p.idle_threshold_minutes = 120;  // seconds
  p.break_interval_minutes = 50;
  p.data_retention_days = 14;
  p.project_check_in_interval_minutes = 15;
  p.tracking_interval_seconds = 5;
  p.focus_duration_minutes = 25;
  p.break_threshold_minutes = 10;
  p.candle_global_combined_offset = -315;
  p.candle_global_wick_offset = 53;
  p.candle_global_flame_offset = 200;

  // The record's own initializers are false, so a new switch that should start on has to be added
  // to this list.
  for (bool P::*on : {&P::notifications_enabled, &P::idle_reminder_enabled, &P::break_over_notification_enabled,
                      &P::resume_after_idle, &P::track_breaks, &P::widget_coach_enabled, &P::schedule_reminder_enabled,
                      &P::goal_pacing_alert_enabled, &P::play_sounds, &P::goal_completion_notification_enabled,
                      &P::daily_summary_enabled, &P::bill_idle_time, &P::show_app_icons, &P::crash_reporting,
                      &P::insights_enabled, &P::show_in_menu_bar}) {
    p.*on = true;
  }
  // Every other boolean stays false, onboarding_completed and synced included.
  return p;
}

}  // namespace vantory::users
