/*
 * Links a signed-in account to a local profile and opens that profile's database. link_auth_user
 * normalises the request, takes the identity switch, reads the active identity, changes the root
 * rows through link_in_root and only then opens the profile database; later steps depend on that
 * order. decide_link_action chooses from plain values whether to keep the active profile, return
 * to the one the account already has, or use another. The last two pass ensure_switch_allowed,
 * which refuses to leave a profile with a running entry.
 */
#include "commands/users/account_link.h"

#include <fmt/format.h>
#include <glib.h>

#include "app/log.h"
#include "commands/users/identity_store.h"
#include "store/access.h"
#include "store/identity.h"
#include "store/identity_switch.h"
#include "store/locations.h"
#include "store/open_entry_probe.h"
#include "store/time_text.h"
#include "store/white_space.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

// answer_root_failure recognises the refusal by this exact text, so the throws and the test must
// share the constant.
constexpr const char* kSwitchBlocked = "identity/switch-blocked-active-session";

// The first `count` characters (Unicode scalar values) of UTF-8 text.
std::string first_chars(std::string_view text, size_t count) {
  size_t pos = 0;
  for (size_t n = 0; n < count && pos < text.size(); ++n) {
    // This steps over a lead byte and the inner loop over its continuation bytes (10xxxxxx), so
    // the cut does not split a character: with count 1, the two bytes c3 a9 are taken together and
    // pos is 2.
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xc0) == 0x80) ++pos;
  }
  return std::string(text.substr(0, pos));
}

std::string lower_unicode(std::string_view text) {
  // The view need not end in a null byte, so its length is passed. GLib allocates the result,
  // which is copied before it is freed; g_free accepts null.
  gchar* lowered = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
  std::string out = lowered ? lowered : std::string(text);
  g_free(lowered);
  return out;
}

bool equals_ascii_ci(std::string_view a, std::string_view b) {
  // Equal lengths keep b[i] in range below. Only A to Z are folded; other bytes must match
  // exactly.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (g_ascii_tolower(a[i]) != g_ascii_tolower(b[i])) return false;
  }
  return true;
}

std::optional<std::string> trimmed_or_absent(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view t = store::trim_white_space(*text);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

std::optional<std::string> email_local_part(const std::optional<std::string>& email) {
  if (!email) return std::nullopt;
  // Without an @, find returns npos and the whole text is taken. "dev@host" gives "dev", while
  // "@host" gives an empty part, which counts as absent.
  std::string_view local = std::string_view(*email).substr(0, email->find('@'));
  return trimmed_or_absent(first_chars(store::trim_white_space(local), 64));
}

std::string short_id(std::string_view id) { return first_chars(id, 8); }

// --- the root transaction's steps ------------------------------------------------

// A new profile is named by the account's name, else the e-mail's local part.
std::string ensure_profile_row(db::Connection& root, const LinkRequest& req, const std::string& now) {
  // normalize_link_request has already put the e-mail's local part into display_name where it
  // could, so the fixed name is reached when neither source gives one. The new profile takes the
  // account id as its own id.
  std::string name = req.display_name.value_or(email_local_part(req.email).value_or("Vantory User"));
  users::insert_profile_if_missing(root, req.account_id, name, req.email, req.avatar_url, now);
  return req.account_id;
}

void apply_link_to_profile(db::Connection& root, const std::string& profile_id, const LinkRequest& req,
                           const std::string& now) {
  users::apply_link_to_profile(root, profile_id, req.account_id, req.email, req.display_name, req.avatar_url, now);
}

// Only the profile being left is looked at: a running entry there refuses the
// switch. The refusal is an AppError while the root connection is held (any
// other exception would poison the connection) and is answered bare.
void ensure_switch_allowed(db::Connection& root, const store::ActiveIdentity& active, const std::string& target) {
  // Linking to the profile already in use leaves nothing behind, so a running entry is no
  // obstacle.
  if (target == active.profile_id) return;
  std::string user = store::profile_key(active);
  std::filesystem::path root_path;
  try {
    root_path = store::root_db_path();
  } catch (const AppError& error) {
    throw AppError::internal(fmt::format("Failed to get database config: {}", error.inner()));
  }
  // The running entry is looked for in three places: the database under the profile's key, the one
  // under its profile id, and the root database. The second look is skipped when key and id are
  // equal, as it would repeat the first.
  if (store::profile_database_has_open_entry(store::profile_database_path(root_path, user), user, active.profile_id)) {
    throw AppError::validation(kSwitchBlocked);
  }
  if (user != active.profile_id &&
      store::profile_database_has_open_entry(store::profile_database_path(root_path, active.profile_id), user,
                                             active.profile_id)) {
    throw AppError::validation(kSwitchBlocked);
  }
  if (users::root_has_running_entry(root, active.profile_id, user)) {
    throw AppError::validation(kSwitchBlocked);
  }
}

// Runs inside the identity switch's root transaction, which commits it.
void link_in_root(db::Connection& root, const store::ActiveIdentity& active, const LinkRequest& req,
                  const std::string& now) {
  auto existing = users::find_identity_by_account(root, req.account_id);
  auto last_auth = users::find_last_auth_user_id(root, active.profile_id);
  // A blank id stays a present but empty value here; decide_link_action treats that as not linked.
  auto active_auth =
      active.auth_user_id ? std::optional<std::string>(store::trim_white_space(*active.auth_user_id)) : std::nullopt;
  LinkAction action = decide_link_action(existing ? std::optional(existing->profile_id) : std::nullopt, active_auth,
                                         last_auth, req.account_id);
  log::info("[AUTH_LINK] action={} existing_profile={}", link_action_name(action),
            existing ? short_id(existing->profile_id) : "none");
  switch (action) {
    case LinkAction::ActiveProfile:
      log::info("[AUTH_LINK] link_active_profile profile={}", short_id(active.profile_id));
      // The active profile does not change in this case, so ensure_switch_allowed is not called.
      users::link_profile_identity(root, active.profile_id, req.account_id, now);
      apply_link_to_profile(root, active.profile_id, req, now);
      break;
    case LinkAction::ActivateExistingLink:
      log::info("[AUTH_LINK] activate_existing target_profile={}", short_id(existing->profile_id));
      ensure_switch_allowed(root, active, existing->profile_id);
      users::activate_identity(root, existing->identity_id, now);
      users::set_identity_last_account(root, existing->identity_id, req.account_id, now);
      apply_link_to_profile(root, existing->profile_id, req, now);
      break;
    case LinkAction::CreateNewProfile: {
      log::info("[AUTH_LINK] create_or_activate_new_profile");
      std::optional<std::string> target;
      // A profile found by the request's e-mail is taken before a new one is made; without an
      // e-mail a new row is the only way.
      if (req.email) target = users::find_unclaimed_profile_by_email(root, *req.email);
      if (!target) target = ensure_profile_row(root, req, now);
      log::info("[AUTH_LINK] target_profile={}", short_id(*target));
      // The target may be a row inserted just above. A refusal throws out of this function, so the
      // steps that would link and activate it are not reached.
      ensure_switch_allowed(root, active, *target);
      auto identity_id = users::find_identity_for_profile(root, *target);
      if (identity_id) {
        users::set_identity_account(root, *identity_id, req.account_id, now);
      } else {
        identity_id = users::insert_identity(root, *target, active.device_id, req.account_id, now);
      }
      apply_link_to_profile(root, *target, req, now);
      users::activate_identity(root, *identity_id, now);
      break;
    }
  }
  log::info("[AUTH_LINK] committing root identity changes");
}

// From the link on, the account id names the profile's folder and owns its
// rows. It is refused before anything is written when no folder can carry it,
// or when it is "local-user", which every user-id guard reads as "whoever is
// active" and the root's checks take for a leftover of the old single profile.
void check_account_id(const std::string& account_id) {
  if (account_id == "local-user") {
    throw AppError::validation("auth_user_id \"local-user\" is reserved for the local profile");
  }
  if (!store::can_name_profile_folder(account_id)) {
    throw AppError::validation("auth_user_id cannot name a profile folder");
  }
}

json link_auth_user(ipc::Call& call) {
  require_main_window(call);
  LinkRequest req = normalize_link_request(call.args.text("authUserId"), call.args.opt_text("email"),
                                           call.args.opt_text("displayName"), call.args.opt_text("avatarUrl"));
  // The id is already trimmed, so one made only of white space is refused as missing.
  if (req.account_id.empty()) throw ipc::ErrorText{"auth_user_id is required"};
  check_account_id(req.account_id);
  log::info("[AUTH_LINK] start auth={} email_present={}", short_id(req.account_id), req.email.has_value());
  // One link at a time: the switch holds the reopen lock from here to the end.
  store::IdentitySwitch identity_switch;
  // Read only once the switch is held; any earlier, another link could change the active profile
  // between this read and its use.
  store::ActiveIdentity active = store::resolve_active_identity();
  log::info("[AUTH_LINK] resolved active profile={} active_auth={}", short_id(active.profile_id),
            active.auth_user_id ? short_id(*active.auth_user_id) : "none");
  std::string now = store::now_rfc3339();
  try {
    identity_switch.change_root([&](db::Connection& root) { link_in_root(root, active, req, now); });
  } catch (const AppError& error) {
    // This call does not return, so open_new_profile runs only after the root change went through.
    answer_root_failure(error);
  }
  // A failure from here on puts the root rows back and keeps the previous
  // profile database open, so the previous identity stays active.
  log::info("[AUTH_LINK] reopening active profile database");
  identity_switch.open_new_profile();
  log::info("[AUTH_LINK] complete auth={}", short_id(req.account_id));
  return nullptr;
}

// A developer tool: it follows the release switch of the developer commands.
json unlink_auth_user(ipc::Call& call) {
  require_main_window(call);
  throw ipc::ErrorText{"Debug commands are disabled in release builds."};
}

}  // namespace

void require_main_window(const ipc::Call& call) {
  if (call.window != "main") {
    throw ipc::ErrorText{fmt::format("{} is only available to the main window", call.spec.name)};
  }
}

[[noreturn]] void answer_root_failure(const AppError& error) {
  // Database errors, the blocked switch and a poisoned lock are answered with their inner text
  // alone; any other error travels on as an AppError.
  if (error.kind() == AppError::Kind::Database) throw ipc::ErrorText{error.inner()};
  if (error.kind() == AppError::Kind::Validation && error.inner() == kSwitchBlocked) {
    throw ipc::ErrorText{error.inner()};
  }
  if (error.kind() == AppError::Kind::Internal && error.inner() == kPoisonedLock) {
    throw ipc::ErrorText{error.inner()};
  }
  throw error;
}

std::string_view link_action_name(LinkAction action) {
  switch (action) {
    case LinkAction::ActivateExistingLink: return "ActivateExistingLink";
    case LinkAction::ActiveProfile: return "ActiveProfile";
    case LinkAction::CreateNewProfile: return "CreateNewProfile";
  }
  return "";
}

LinkAction decide_link_action(const std::optional<std::string>& existing_profile,
                              const std::optional<std::string>& active_auth_user_id,
                              const std::optional<std::string>& active_last_auth_user_id,
                              const std::string& account_id) {
  // An account that already has a profile goes back to it, whichever profile is active. Otherwise
  // the active profile is taken only if it is not linked and its last account was none or this
  // same one: with last account "a1", a request for "a1" gives ActiveProfile and one for "a2"
  // gives CreateNewProfile. One account's profile is thus not handed to another.
  if (existing_profile) return LinkAction::ActivateExistingLink;
  if (active_auth_user_id && !store::is_blank(*active_auth_user_id)) return LinkAction::CreateNewProfile;
  if (!active_last_auth_user_id || store::is_blank(*active_last_auth_user_id)) return LinkAction::ActiveProfile;
  if (store::trim_white_space(*active_last_auth_user_id) == account_id) return LinkAction::ActiveProfile;
  return LinkAction::CreateNewProfile;
}

LinkRequest normalize_link_request(const std::string& auth_user_id, const std::optional<std::string>& email,
                                   const std::optional<std::string>& display_name,
                                   const std::optional<std::string>& avatar_url) {
  LinkRequest req;
  req.account_id = std::string(store::trim_white_space(auth_user_id));
  // The e-mail is settled first because the display name may be derived from it below. Lower case
  // makes spellings that differ only in case the same value.
  if (auto e = trimmed_or_absent(email)) req.email = lower_unicode(*e);
  if (auto name = trimmed_or_absent(display_name)) {
    // These are placeholder names, the second being the default of ensure_profile_row, so they do
    // not count as a chosen name. With the e-mail "dev@host", "Local User" ends up as "dev".
    if (!equals_ascii_ci(*name, "local user") && !equals_ascii_ci(*name, "vantory user")) {
      req.display_name = first_chars(*name, 64);
    }
  }
  if (!req.display_name) req.display_name = email_local_part(req.email);
  // rfind at position 0 tests the prefix only, and the case must match. A URL that fails the test
  // is dropped without failing the link.
  if (auto url = trimmed_or_absent(avatar_url); url && url->rfind("https://", 0) == 0) {
    req.avatar_url = first_chars(*url, 2048);
  }
  return req;
}

void attach_account_link(ipc::BodyTable& table) {
  table.attach("link_auth_user", link_auth_user);
  table.attach("unlink_auth_user", unlink_auth_user);
}

}  // namespace vantory::commands
