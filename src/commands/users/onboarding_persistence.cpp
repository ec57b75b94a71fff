/*
 * Turns the onboarding and consent commands into calls on the onboarding store. Commands with text
 * arguments check those first, then resolve the owner of the rows, and then work on the profile
 * connection inside one callback, so a blank argument is refused before any row is touched.
 * Writing commands answer null; the load and the consent question answer what the store read.
 */
#include "commands/users/onboarding_persistence.h"

#include "commands/store_call.h"
#include "commands/users/onboarding_store.h"
#include "store/identity.h"
#include "store/time_text.h"
#include "store/white_space.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

// Rows of this module belong to the active identity's owner: the trimmed
// account id when linked, else the profile id.
std::string onboarding_user_id() { return store::profile_key(store::resolve_active_identity()); }

// The trimmed argument, or the command's own refusal when nothing is left.
std::string required(const std::string& value, const char* refusal) {
  // The view points into the argument, so the result is copied. Callers get the trimmed text: '
  // goal ' and 'goal' name the same question.
  std::string_view trimmed = store::trim_white_space(value);
  if (trimmed.empty()) throw ipc::ErrorText{refusal};
  return std::string(trimmed);
}

json save_onboarding_progress(ipc::Call& call) {
  std::string screen = required(call.args.text("currentScreen"), "current_screen is required");
  std::string user = onboarding_user_id();
  std::string now = store::now_rfc3339();
  with_profile_bare_errors([&](db::Connection& conn) { users::save_progress_screen(conn, user, screen, now); });
  return nullptr;
}

json save_onboarding_response(ipc::Call& call) {
  std::string key = required(call.args.text("questionKey"), "question_key is required");
  // The value is stored as JSON text, whatever its type: the string yes is kept with its quotes,
  // the number 3 as a bare 3. load_progress relies on this to give back the same type.
  std::string value = call.args.json("value").dump();
  std::string user = onboarding_user_id();
  std::string now = store::now_rfc3339();
  with_profile_bare_errors([&](db::Connection& conn) { users::save_response(conn, user, key, value, now); });
  return nullptr;
}

json load_onboarding_progress(ipc::Call&) {
  std::string user = onboarding_user_id();
  return with_profile_bare_errors([&](db::Connection& conn) { return users::load_progress(conn, user); });
}

json mark_onboarding_complete(ipc::Call&) {
  std::string user = onboarding_user_id();
  std::string now = store::now_rfc3339();
  // Count and completion share one callback, and so the same locked connection, to keep a reset
  // from removing the answers between the two. The count comes first because completion needs at
  // least one saved answer.
  with_profile_bare_errors([&](db::Connection& conn) {
    if (users::count_responses(conn, user) == 0) {
      refuse("Cannot mark onboarding complete without saved onboarding responses");
    }
    users::mark_complete(conn, user, now);
  });
  return nullptr;
}

json reset_onboarding_progress(ipc::Call&) {
  std::string user = onboarding_user_id();
  with_profile_bare_errors([&](db::Connection& conn) { users::reset_onboarding(conn, user); });
  return nullptr;
}

// The version is compared trimmed, as save_privacy_consent stores it; otherwise stray spaces would
// make a given consent look absent.
json has_privacy_consent(ipc::Call& call) {
  std::string version = required(call.args.text("version"), "version is required");
  std::string user = onboarding_user_id();
  return with_profile_bare_errors([&](db::Connection& conn) { return users::has_consent(conn, user, version); });
}

json save_privacy_consent(ipc::Call& call) {
  std::string version = required(call.args.text("version"), "version is required");
  std::string digest = required(call.args.text("textHash"), "text_hash is required");
  std::string user = onboarding_user_id();
  // Taken once here, so the history row and the profile's current consent carry the same
  // acceptance time.
  std::string accepted_at = store::now_rfc3339();
  with_profile_bare_errors(
      [&](db::Connection& conn) { users::save_consent(conn, user, version, digest, accepted_at); });
  return nullptr;
}

}  // namespace

void attach_onboarding_persistence(ipc::BodyTable& table) {
  table.attach("save_onboarding_progress", save_onboarding_progress);
  table.attach("save_onboarding_response", save_onboarding_response);
  table.attach("load_onboarding_progress", load_onboarding_progress);
  table.attach("mark_onboarding_complete", mark_onboarding_complete);
  table.attach("reset_onboarding_progress", reset_onboarding_progress);
  table.attach("has_privacy_consent", has_privacy_consent);
  table.attach("save_privacy_consent", save_privacy_consent);
}

}  // namespace vantory::commands
