#pragma once
// The checks that guard profile values, and the merge of a partial update
// into a loaded profile. A failed check throws AppError::validation with its
// message; no check changes what it passes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/users/user_profile.h"
#include "commands/users/user_requests.h"

namespace vantory::users {

void validate_display_name(std::string_view name);
void validate_email(std::string_view email);
void validate_timezone(std::string_view timezone);
void validate_daily_goal(double hours);
void validate_idle_threshold(int32_t seconds);
void validate_break_interval(int32_t minutes);
void validate_data_retention(int32_t days);
// Clamped into 5 ..= 240, never refused.
int32_t clamp_check_in_interval(int32_t minutes);

// The id of the profile that stores exactly this e-mail, or nullopt when none
// does or the lookup failed.
using EmailOwner = std::function<std::optional<std::string>(const std::string& email)>;

// Applies every member of `request` that has a value to `profile`, in declared
// order, each after its check; the first failing check throws and the caller
// writes nothing. A check-in member stamps project_check_in_choice_at with
// `now`. Returns the names of the columns that were set, stamp included;
// auth_user_id is never applied.
std::vector<std::string_view> apply_update(UserProfile& profile, const UpdateUserRequest& request,
                                           const std::string& active_user_id, const EmailOwner& email_owner,
                                           const std::string& now);

}  // namespace vantory::users
