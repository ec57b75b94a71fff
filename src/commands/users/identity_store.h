#pragma once
// The root database's identity rows (canonical_identity, and the user_profile
// rows the root keeps beside them) as the identity and account-link commands
// read and write them. All of it runs on the caller's locked root connection;
// the caller owns the transaction.
#include <cstdint>
#include <optional>
#include <string>

#include "store/db.h"

namespace vantory::users {

// True when any identity of this device is or ever was linked: an unlink
// keeps last_auth_user_id.
bool any_identity_linked(db::Connection& root);

struct IdentityLink {
  int64_t identity_id;
  std::string profile_id;
};
// The identity that holds this account, if any.
std::optional<IdentityLink> find_identity_by_account(db::Connection& root, const std::string& account);
std::optional<std::string> find_last_auth_user_id(db::Connection& root, const std::string& profile_id);
// The newest profile of this e-mail (any case) that no account holds.
std::optional<std::string> find_unclaimed_profile_by_email(db::Connection& root, const std::string& email);
std::optional<int64_t> find_identity_for_profile(db::Connection& root, const std::string& profile_id);

// A profile of this id with the store's defaults, unless one exists; the idle
// threshold is 120 (the column holds seconds), like every profile the store makes.
void insert_profile_if_missing(db::Connection& root, const std::string& id, const std::string& display_name,
                               const std::optional<std::string>& email, const std::optional<std::string>& avatar_url,
                               const std::string& now);
// The profile takes the account; its e-mail, a placeholder name and its avatar
// take the account's where given (an e-mail another profile holds is not taken).
void apply_link_to_profile(db::Connection& root, const std::string& profile_id, const std::string& account,
                           const std::optional<std::string>& email, const std::optional<std::string>& display_name,
                           const std::optional<std::string>& avatar_url, const std::string& now);

// The one active identity.
void activate_identity(db::Connection& root, int64_t identity_id, const std::string& now);
// The profile's identity holds the account, was last linked to it, and is active.
void link_profile_identity(db::Connection& root, const std::string& profile_id, const std::string& account,
                           const std::string& now);
void set_identity_last_account(db::Connection& root, int64_t identity_id, const std::string& account,
                               const std::string& now);
void set_identity_account(db::Connection& root, int64_t identity_id, const std::string& account,
                          const std::string& now);
// A new, inactive identity of the profile holding the account; answers its id.
int64_t insert_identity(db::Connection& root, const std::string& profile_id, const std::string& device_id,
                        const std::string& account, const std::string& now);

// A running entry of either owner in a time_entries table of the root itself
// (left there by the single-profile store of old releases).
bool root_has_running_entry(db::Connection& root, const std::string& profile_id, const std::string& user);

}  // namespace vantory::users
