/*
 * Checks the members of a profile update and copies them into a profile. apply_update walks the
 * table of request members, sends the values that are present through Checks, and collects the
 * names of the fields it wrote. Numbers out of range throw a validation error, apart from the
 * check-in interval, which is clamped. Checking and writing go member by member, so a failure
 * leaves earlier members already written and the caller must then drop that profile object.
 */
#include "commands/users/profile_checks.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/app_error.h"
#include "store/white_space.h"

namespace vantory::users {

void validate_display_name(std::string_view name) {
  if (store::is_blank(name)) throw AppError::validation("Display name cannot be empty");
  if (name.size() > 100) throw AppError::validation("Display name cannot exceed 100 characters");
}

void validate_email(std::string_view email) {
  if (store::is_blank(email)) throw AppError::validation("Email cannot be empty");
  if (email.find('@') == std::string_view::npos || email.find('.') == std::string_view::npos) {
    throw AppError::validation("Invalid email format");
  }
}

void validate_timezone(std::string_view timezone) {
  if (store::is_blank(timezone)) throw AppError::validation("Timezone cannot be empty");
  // UTC has no slash, hence the exception; the comparison is exact, so 'utc' is refused.
  if (timezone.find('/') == std::string_view::npos && timezone != "UTC") {
    throw AppError::validation("Invalid timezone format (use IANA format like 'America/New_York')");
  }
}

void validate_daily_goal(double hours) {
  // Written as a negated range so that NaN, for which both comparisons are false, is refused too.
  // 24 passes, 0 does not.
  if (!(hours > 0 && hours <= 24)) throw AppError::validation("Daily goal must be between 0 and 24 hours");
}

void validate_idle_threshold(int32_t seconds) {
  if (seconds < 1 || seconds > 3600) throw AppError::validation("Idle threshold must be between 1 and 3600 seconds");
}

void validate_break_interval(int32_t minutes) {
  if (minutes < 1 || minutes > 240) throw AppError::validation("Break interval must be between 1 and 240 minutes");
}

void validate_data_retention(int32_t days) {
  if (days < 1 || days > 365) throw AppError::validation("Data retention must be between 1 and 365 days");
}

// 3 becomes 5 and 300 becomes 240, without an error.
int32_t clamp_check_in_interval(int32_t minutes) { return std::clamp<int32_t>(minutes, 5, 240); }

namespace {

// The type of the value picks the overload, and the name then selects the check; a name without
// one passes its value through unchanged. The members are references, so an object must not
// outlive the apply_update call that builds it.
struct Checks {
  const std::string& active_user_id;
  const EmailOwner& email_owner;

  std::string operator()(std::string_view name, const std::string& v) const {
    if (name == "display_name") validate_display_name(v);
    if (name == "timezone") validate_timezone(v);
    if (name == "email") {
      validate_email(v);
      auto owner = email_owner(v);
      // An e-mail the active user already holds is accepted, so sending one's own address again is
      // no conflict.
      if (owner && *owner != active_user_id) throw AppError::validation(fmt::format("Email {} already exists", v));
    }
    return v;
  }
  double operator()(std::string_view name, double v) const {
    if (name == "daily_goal_hours") validate_daily_goal(v);
    return v;
  }
  int32_t operator()(std::string_view name, int32_t v) const {
    // The value is in seconds despite the member's name, so 120 means two minutes.
    if (name == "idle_threshold_minutes") validate_idle_threshold(v);
    if (name == "break_interval_minutes") validate_break_interval(v);
    if (name == "data_retention_days") validate_data_retention(v);
    if (name == "project_check_in_interval_minutes") return clamp_check_in_interval(v);
    return v;
  }
  bool operator()(std::string_view, bool v) const { return v; }
  const WorkSchedule& operator()(std::string_view, const WorkSchedule& v) const { return v; }
};

}  // namespace

std::vector<std::string_view> apply_update(UserProfile& profile, const UpdateUserRequest& request,
                                           const std::string& active_user_id, const EmailOwner& email_owner,
                                           const std::string& now) {
  Checks checks{active_user_id, email_owner};
  std::vector<std::string_view> named;
  for (const auto& m : update_request_members()) {
    if (m.name == "auth_user_id") continue;  // the account link is not this request's to change
    // Each link pairs a request member with the profile field it feeds. A member that is absent
    // leaves its field alone and is not named in the result.
    std::visit(
        [&](const auto& link) {
          const auto& value = request.*(link.member);
          if (!value) return;
          profile.*(link.field) = checks(m.name, *value);
          named.push_back(m.name);
        },
        m.link);
  }
  // Either check-in member, whatever its value, records that a choice was made.
  if (request.project_check_in_enabled || request.project_check_in_interval_minutes) {
    // Done after the loop, so a request with both members names this field once.
    profile.project_check_in_choice_at = now;
    named.push_back("project_check_in_choice_at");
  }
  return named;
}

}  // namespace vantory::users
