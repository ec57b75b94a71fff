#pragma once
// One user_profile row as the user commands return it: 75 fields, every
// column but privacy_consent_data, in the order their JSON keys are written.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "commands/users/work_schedule.h"

namespace vantory::users {

struct UserProfile {
  std::string id;
  std::optional<std::string> auth_user_id;
  std::string display_name;
  std::optional<std::string> email;
  std::optional<std::string> avatar_url;
  bool onboarding_completed = false;
  std::optional<std::string> onboarding_step;
  WorkSchedule work_schedule;
  std::string timezone;
  double daily_goal_hours = 0;
  bool notifications_enabled = false;
  bool idle_reminder_enabled = false;
  int32_t idle_threshold_minutes = 0;  // seconds, whatever the name says
  bool break_reminder_enabled = false;
  int32_t break_interval_minutes = 0;
  bool break_over_notification_enabled = false;
  bool screen_monitoring_allowed = false;
  bool app_tracking_allowed = false;
  int32_t data_retention_days = 0;
  std::string language;
  std::string first_day_of_week;
  std::string date_format;
  std::string time_format;
  std::string theme;
  std::string accent_color;
  double weekly_goal_hours = 0;
  double monthly_goal_hours = 0;
  bool auto_pause_on_idle = false;
  bool prompt_discard_idle = false;
  bool resume_after_idle = false;
  bool blur_window_titles = false;
  bool track_breaks = false;
  bool prompt_break_notes = false;
  bool two_factor_enabled = false;
  bool auto_start_next_session = false;
  bool focus_notifications_enabled = false;
  bool project_check_in_enabled = false;
  bool widget_coach_enabled = false;
  bool schedule_reminder_enabled = false;
  bool goal_pacing_alert_enabled = false;
  int32_t project_check_in_interval_minutes = 0;
  std::optional<std::string> project_check_in_choice_at;
  bool play_sounds = false;
  bool dnd_enabled = false;
  std::string dnd_start;
  std::string dnd_end;
  bool goal_completion_notification_enabled = false;
  bool goal_milestone_notifications_enabled = false;
  bool daily_summary_enabled = false;
  bool weekly_report_enabled = false;
  bool bill_idle_time = false;
  bool show_app_icons = false;
  bool anonymous_usage = false;
  bool crash_reporting = false;
  bool background_sync = false;
  bool insights_enabled = false;
  bool insights_allow_window_titles = false;
  int32_t tracking_interval_seconds = 0;
  std::optional<std::string> default_template_id;
  int32_t focus_duration_minutes = 0;
  double default_hourly_rate = 0;
  std::string currency;
  std::string rounding_rule;
  bool launch_on_startup = false;
  bool start_tracking_on_launch = false;
  bool show_in_menu_bar = false;
  bool minimize_to_tray = false;
  int32_t break_threshold_minutes = 0;
  int32_t candle_global_combined_offset = 0;
  int32_t candle_global_wick_offset = 0;
  int32_t candle_global_flame_offset = 0;
  std::string created_at;
  std::string updated_at;
  bool synced = false;
  int32_t sync_version = 0;

  bool operator==(const UserProfile&) const = default;
};

// A field of the record and the column of the same name.
using ProfileField =
    std::variant<std::string UserProfile::*, std::optional<std::string> UserProfile::*, bool UserProfile::*,
                 int32_t UserProfile::*, double UserProfile::*, WorkSchedule UserProfile::*>;

struct ProfileColumn {
  std::string_view name;
  ProfileField field;
};

// The 75 fields in record order.
std::span<const ProfileColumn> profile_columns();
// The column of that name; nullptr for a name that is not a record field.
const ProfileColumn* find_profile_column(std::string_view name);

// JSON form: the 75 keys in record order, every key present, null for an
// absent text, the schedule nested, a non-finite number as null.
nlohmann::ordered_json user_profile_json(const UserProfile& profile);

// A new profile as create_user builds it: a fresh version 4 id, one clock
// reading for both times, the default schedule and the product's defaults
// (idle threshold 120 seconds). The arguments are taken as given.
UserProfile default_user_settings(std::string display_name, std::optional<std::string> email, std::string timezone);

}  // namespace vantory::users
