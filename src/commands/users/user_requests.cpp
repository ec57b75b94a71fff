/*
 * Turns the JSON of the create and update commands into request records. The create reader lists
 * its four members by hand, while the update reader builds its list from a table that links each
 * request member to the profile member of the same name. In both, small callbacks write into a
 * local record while ipc::read_record runs, and the record is returned afterwards. An
 * ipc::RecordError raised on the way is turned into an argument error by the command layer.
 */
#include "commands/users/user_requests.h"

#include <array>
#include <vector>

#include "ipc/record_reader.h"

namespace vantory::users {

using nlohmann::json;
using R = UpdateUserRequest;
using P = UserProfile;

namespace {

// Takes the value type on the request side, then the type on the profile side. The two differ
// where the profile member is itself optional, as in OPT_TEXT.
#define MEMBER(R_T, P_T, name)                           \
  UpdateMember {                                         \
#name, MemberLink < R_T, P_T> { &R::name, &P::name } \
  }
#define TEXT(name) MEMBER(std::string, std::string, name)
#define OPT_TEXT(name) MEMBER(std::string, std::optional<std::string>, name)
#define BOOL(name) MEMBER(bool, bool, name)
#define INT(name) MEMBER(int32_t, int32_t, name)
#define NUMBER(name) MEMBER(double, double, name)
// Holds 67 of the 75 profile columns. An update request cannot name the other eight: id, the two
// onboarding columns, project_check_in_choice_at, created_at, updated_at, synced and sync_version.
// A new setting that clients may change needs an entry here as well as in the profile's column
// table, and the array size has to grow with it.
const std::array<UpdateMember, 67> kMembers = {{
    OPT_TEXT(auth_user_id),
    TEXT(display_name),
    OPT_TEXT(email),
    OPT_TEXT(avatar_url),
    MEMBER(WorkSchedule, WorkSchedule, work_schedule),
    TEXT(timezone),
    NUMBER(daily_goal_hours),
    BOOL(notifications_enabled),
    BOOL(idle_reminder_enabled),
    INT(idle_threshold_minutes),
    BOOL(break_reminder_enabled),
    INT(break_interval_minutes),
    BOOL(break_over_notification_enabled),
    BOOL(screen_monitoring_allowed),
    BOOL(app_tracking_allowed),
    INT(data_retention_days),
    TEXT(language),
    TEXT(first_day_of_week),
    TEXT(date_format),
    TEXT(time_format),
    TEXT(theme),
    TEXT(accent_color),
    NUMBER(weekly_goal_hours),
    NUMBER(monthly_goal_hours),
    BOOL(auto_pause_on_idle),
    BOOL(prompt_discard_idle),
    BOOL(resume_after_idle),
    BOOL(blur_window_titles),
    BOOL(track_breaks),
    BOOL(prompt_break_notes),
    BOOL(two_factor_enabled),
    BOOL(auto_start_next_session),
    BOOL(focus_notifications_enabled),
    BOOL(project_check_in_enabled),
    BOOL(widget_coach_enabled),
    BOOL(schedule_reminder_enabled),
    BOOL(goal_pacing_alert_enabled),
    INT(project_check_in_interval_minutes),
    BOOL(play_sounds),
    BOOL(dnd_enabled),
    TEXT(dnd_start),
    TEXT(dnd_end),
    BOOL(goal_completion_notification_enabled),
    BOOL(goal_milestone_notifications_enabled),
    BOOL(daily_summary_enabled),
    BOOL(weekly_report_enabled),
    BOOL(bill_idle_time),
    BOOL(show_app_icons),
    BOOL(anonymous_usage),
    BOOL(crash_reporting),
    BOOL(background_sync),
    BOOL(insights_enabled),
    BOOL(insights_allow_window_titles),
    INT(tracking_interval_seconds),
    OPT_TEXT(default_template_id),
    INT(focus_duration_minutes),
    NUMBER(default_hourly_rate),
    TEXT(currency),
    TEXT(rounding_rule),
    BOOL(launch_on_startup),
    BOOL(start_tracking_on_launch),
    BOOL(show_in_menu_bar),
    BOOL(minimize_to_tray),
    INT(break_threshold_minutes),
    INT(candle_global_combined_offset),
    INT(candle_global_wick_offset),
    INT(candle_global_flame_offset),
}};
#undef MEMBER
#undef TEXT
#undef OPT_TEXT
#undef BOOL
#undef INT
#undef NUMBER

// The reader of one member, by the member's type.
void read_value(std::optional<std::string>& out, const json& v) { out = ipc::read_opt_string(v); }
void read_value(std::optional<bool>& out, const json& v) { out = ipc::read_opt_bool(v); }
void read_value(std::optional<int32_t>& out, const json& v) { out = ipc::read_opt_i32(v); }
void read_value(std::optional<double>& out, const json& v) { out = ipc::read_opt_f64(v); }
// Null is handled here because read_work_schedule yields a schedule and has no form for "no
// value". A null schedule therefore leaves the member empty, just as if it had not been given.
void read_value(std::optional<WorkSchedule>& out, const json& v) {
  if (v.is_null())
    out.reset();
  else
    out = read_work_schedule(v);
}

}  // namespace

std::span<const UpdateMember> update_request_members() { return kMembers; }

CreateUserRequest read_create_user_request(const json& value) {
  CreateUserRequest r;
  // The flag and the reader go together: the two members flagged true use the plain reader, and
  // the two flagged false use one that yields an optional.
  const ipc::RecordMember members[] = {
      {"display_name", true, [&](const json& v) { r.display_name = ipc::read_string(v); }},
      {"email", false, [&](const json& v) { r.email = ipc::read_opt_string(v); }},
      {"timezone", true, [&](const json& v) { r.timezone = ipc::read_string(v); }},
      {"daily_goal_hours", false, [&](const json& v) { r.daily_goal_hours = ipc::read_opt_f64(v); }},
  };
  ipc::read_record(value, "CreateUserRequest", members);
  return r;
}

UpdateUserRequest read_update_user_request(const json& value) {
  UpdateUserRequest r;
  // Built anew on each call, because the callbacks hold a reference to this call's `r`.
  std::vector<ipc::RecordMember> members;
  members.reserve(kMembers.size());
  for (const auto& m : kMembers) {
    // `m` refers to an element of the static table and stays valid, but `r` is local, so these
    // callbacks must not be kept beyond this function. All members are flagged false, so a partial
    // update may name just the ones it changes.
    members.push_back({m.name, false, [&r, &m](const json& v) {
                         // The visit restores the link's types, and the optional's type then picks
                         // the read_value overload. For daily_goal_hours that is the one for
                         // double. A member of a new type needs its own overload.
                         std::visit([&](const auto& link) { read_value(r.*(link.member), v); }, m.link);
                       }});
  }
  // If this throws, the partly filled `r` is dropped with the call, so no half-read request
  // reaches the caller.
  ipc::read_record(value, "UpdateUserRequest", members);
  return r;
}

}  // namespace vantory::users
