#pragma once
// The argument records of create_user and update_user. Readers check form
// only (presence and JSON type); content checks belong to the commands.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "commands/users/user_profile.h"
#include "commands/users/work_schedule.h"

namespace vantory::users {

struct CreateUserRequest {
  std::string display_name;
  std::optional<std::string> email;
  std::string timezone;
  std::optional<double> daily_goal_hours;
};

// A partial profile: a member with a value asks for the column of the same
// name to take it; no value (absent or null) leaves the column alone.
struct UpdateUserRequest {
  std::optional<std::string> auth_user_id;  // read, never applied
  std::optional<std::string> display_name;
  std::optional<std::string> email;
  std::optional<std::string> avatar_url;
  std::optional<WorkSchedule> work_schedule;
  std::optional<std::string> timezone;
  std::optional<double> daily_goal_hours;
  std::optional<bool> notifications_enabled;
  std::optional<bool> idle_reminder_enabled;
  std::optional<int32_t> idle_threshold_minutes;  // seconds
  std::optional<bool> break_reminder_enabled;
  std::optional<int32_t> break_interval_minutes;
  std::optional<bool> break_over_notification_enabled;
  std::optional<bool> screen_monitoring_allowed;
  std::optional<bool> app_tracking_allowed;
  std::optional<int32_t> data_retention_days;
  std::optional<std::string> language;
  std::optional<std::string> first_day_of_week;
  std::optional<std::string> date_format;
  std::optional<std::string> time_format;
  std::optional<std::string> theme;
  std::optional<std::string> accent_color;
  std::optional<double> weekly_goal_hours;
  std::optional<double> monthly_goal_hours;
  std::optional<bool> auto_pause_on_idle;
  std::optional<bool> prompt_discard_idle;
  std::optional<bool> resume_after_idle;
  std::optional<bool> blur_window_titles;
  std::optional<bool> track_breaks;
  std::optional<bool> prompt_break_notes;
  std::optional<bool> two_factor_enabled;
  std::optional<bool> auto_start_next_session;
  std::optional<bool> focus_notifications_enabled;
  std::optional<bool> project_check_in_enabled;
  std::optional<bool> widget_coach_enabled;
  std::optional<bool> schedule_reminder_enabled;
  std::optional<bool> goal_pacing_alert_enabled;
  std::optional<int32_t> project_check_in_interval_minutes;
  std::optional<bool> play_sounds;
  std::optional<bool> dnd_enabled;
  std::optional<std::string> dnd_start;
  std::optional<std::string> dnd_end;
  std::optional<bool> goal_completion_notification_enabled;
  std::optional<bool> goal_milestone_notifications_enabled;
  std::optional<bool> daily_summary_enabled;
  std::optional<bool> weekly_report_enabled;
  std::optional<bool> bill_idle_time;
  std::optional<bool> show_app_icons;
  std::optional<bool> anonymous_usage;
  std::optional<bool> crash_reporting;
  std::optional<bool> background_sync;
  std::optional<bool> insights_enabled;
  std::optional<bool> insights_allow_window_titles;
  std::optional<int32_t> tracking_interval_seconds;
  std::optional<std::string> default_template_id;
  std::optional<int32_t> focus_duration_minutes;
  std::optional<double> default_hourly_rate;
  std::optional<std::string> currency;
  std::optional<std::string> rounding_rule;
  std::optional<bool> launch_on_startup;
  std::optional<bool> start_tracking_on_launch;
  std::optional<bool> show_in_menu_bar;
  std::optional<bool> minimize_to_tray;
  std::optional<int32_t> break_threshold_minutes;
  std::optional<int32_t> candle_global_combined_offset;
  std::optional<int32_t> candle_global_wick_offset;
  std::optional<int32_t> candle_global_flame_offset;
};

// A request member and the profile field of the same name.
template <typename R, typename F>
struct MemberLink {
  std::optional<R> UpdateUserRequest::*member;
  F UserProfile::*field;
};
using RequestMember =
    std::variant<MemberLink<std::string, std::string>, MemberLink<std::string, std::optional<std::string>>,
                 MemberLink<bool, bool>, MemberLink<int32_t, int32_t>, MemberLink<double, double>,
                 MemberLink<WorkSchedule, WorkSchedule>>;

struct UpdateMember {
  std::string_view name;
  RequestMember link;
};

// The 67 members in declared order (which is also the array form's order).
std::span<const UpdateMember> update_request_members();

// Both throw ipc::RecordError with the reader's message.
CreateUserRequest read_create_user_request(const nlohmann::json& value);
UpdateUserRequest read_update_user_request(const nlohmann::json& value);

}  // namespace vantory::users
