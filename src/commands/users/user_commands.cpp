#include "commands/users/user_commands.h"

#include <fmt/format.h>

#include "app/app_error.h"
#include "commands/users/profile_checks.h"
#include "commands/users/user_profile_store.h"
#include "commands/users/user_requests.h"
#include "ipc/record_reader.h"
#include "store/access.h"
#include "store/time_text.h"

namespace vantory::commands {
namespace {

using nlohmann::json;
using users::UserProfile;

json reply(const UserProfile& profile) { return json(users::user_profile_json(profile)); }

constexpr const char* kOneProfilePerDatabase =
    "The active profile's database holds one profile only: a new profile cannot be stored beside it";

// Record arguments are read here, so a bad one is answered as an argument error.
template <typename Reader>
auto read_request(const ipc::Call& call, Reader reader) {
  try {
    return reader(call.args.json("request"));
  } catch (const ipc::RecordError& e) {
    throw ipc::ArgumentError{"request", e.message};
  }
}

json create_user(ipc::Call& call) {
  users::CreateUserRequest request = read_request(call, users::read_create_user_request);

  // Check name, e-mail (form, then that no profile holds it), time zone and goal, in that order.
  users::validate_display_name(request.display_name);
  if (request.email) {
    users::validate_email(*request.email);
    bool taken = false;
    try {
      users::find_user_by_email(*request.email);
      taken = true;
    } catch (const AppError&) {
      // Not found, or the lookup failed: the insert's UNIQUE rule still guards it.
    }
    if (taken) throw AppError::validation(fmt::format("Email {} already exists", *request.email));
  }
  users::validate_timezone(request.timezone);
  if (request.daily_goal_hours) users::validate_daily_goal(*request.daily_goal_hours);

  // A profile database holds its one profile, and every start checks that it
  // holds no row of another owner: a second profile row stored beside it
  // would stop every later start. Each profile gets a database of its own
  // through the account link, so the request is refused once it is known to
  // be well formed, and nothing is written.
  throw AppError::validation(kOneProfilePerDatabase);
}

json get_user(ipc::Call& call) {
  std::string id = store::require_active_user_id(call.args.text("id"));
  return reply(users::find_user_by_id(id));
}

json get_all_users(ipc::Call&) {
  json out = json::array();
  for (const auto& profile : users::list_user_profiles()) out.push_back(reply(profile));
  return out;
}

// The active identity's user: its linked account id when set and not blank,
// else its profile id; never answers null.
json get_current_user(ipc::Call&) {
  std::string id = store::require_active_user_id(std::nullopt);
  return reply(users::find_user_by_id(id));
}

json update_user(ipc::Call& call) {
  users::UpdateUserRequest request = read_request(call, users::read_update_user_request);
  std::string id = store::require_active_user_id(call.args.text("id"));

  // Merge the named members into the stored row with their checks, and write
  // only those columns, so concurrent changes of other settings survive.
  return reply(users::update_user_profile(id, [&](UserProfile& profile, db::Connection& conn) {
    users::EmailOwner email_owner = [&conn](const std::string& email) -> std::optional<std::string> {
      try {
        return users::find_user_by_email(conn, email).id;
      } catch (const AppError&) {
        return std::nullopt;  // a failed lookup of any kind passes
      }
    };
    return users::apply_update(profile, request, id, email_owner, store::now_rfc3339());
  }));
}

json delete_user(ipc::Call& call) {
  std::string id = store::require_active_user_id(call.args.text("id"));
  // While the profile's identity row exists, its foreign key refuses this.
  users::delete_user_profile(id);
  return nullptr;
}

json complete_onboarding(ipc::Call& call) {
  std::string id = store::require_active_user_id(call.args.text("id"));
  const std::string& step = call.args.text("step");
  return reply(users::update_user_profile(id, [&](UserProfile& profile, db::Connection&) {
    profile.onboarding_completed = true;
    profile.onboarding_step = step;
    return std::vector<std::string_view>{"onboarding_completed", "onboarding_step"};
  }));
}

json update_onboarding_step(ipc::Call& call) {
  std::string id = store::require_active_user_id(call.args.text("id"));
  const std::string& step = call.args.text("step");
  return reply(users::update_user_profile(id, [&](UserProfile& profile, db::Connection&) {
    profile.onboarding_step = step;
    return std::vector<std::string_view>{"onboarding_step"};
  }));
}

}  // namespace

void attach_user_commands(ipc::BodyTable& table) {
  table.attach("complete_onboarding", complete_onboarding);
  table.attach("create_user", create_user);
  table.attach("delete_user", delete_user);
  table.attach("get_all_users", get_all_users);
  table.attach("get_current_user", get_current_user);
  table.attach("get_user", get_user);
  table.attach("update_onboarding_step", update_onboarding_step);
  table.attach("update_user", update_user);
}

}  // namespace vantory::commands
