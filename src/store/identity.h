#pragma once
// The canonical identity: which local profile of this device is active, its
// device id and its linked account, as the root database records it in
// `canonical_identity`. Resolved once and cached for the process; whoever
// changes the active row calls reset_identity_cache() after committing.
#include <cstdint>
#include <optional>
#include <string>

#include "store/db.h"

namespace vantory::store {

struct ActiveIdentity {
  std::string profile_id;
  std::string device_id;
  std::optional<std::string> auth_user_id;  // as stored: untrimmed, maybe blank
};

// The owner id of the identity's rows and the name of its profile folder:
// the trimmed account id when present and not blank, else the profile id.
std::string profile_key(const ActiveIdentity& identity);
// The profile key checked for use as a folder name under "profiles": empty,
// "." and "..", a path separator, a control character or more than 255 bytes
// fail with Validation.
std::string profile_folder_key(const ActiveIdentity& identity);

// The active identity: from the cache, else from the root database, repairing
// a table without an active row or creating the first identity when it is empty.
ActiveIdentity resolve_active_identity();
void store_identity_cache(ActiveIdentity identity);
void reset_identity_cache();

// The oldest real profile (not "local-user") by created_at.
std::optional<std::string> query_first_profile_id(db::Connection& conn);

struct IdentityRow {
  int64_t id = 0;
  ActiveIdentity identity;
};
// The latest identity by updated_at, then id.
std::optional<IdentityRow> query_latest_identity(db::Connection& conn);
// The first row with is_active = 1, if any.
std::optional<ActiveIdentity> query_active_identity(db::Connection& conn);

}  // namespace vantory::store
