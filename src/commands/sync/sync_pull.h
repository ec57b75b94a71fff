#pragma once
// The backend half of pulling cloud changes: the pull cursor of each entity
// type (`sync_state`), and applying one downloaded batch of one entity type in
// one transaction, with the rollups it makes stale, the onboarding completion
// that pulled answers imply, and the cursor. Both commands first prove that
// the signed-in account is the one linked to the active local profile.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "ipc/body_table.h"
#include "store/db.h"
#include "store/identity.h"

namespace vantory::commands::sync {

struct PullOwner {
  store::ActiveIdentity identity;
  std::string user_id;  // the active user id, equal to the request's account id
};

// Fails with the identity failure's AppError, or with ipc::ErrorText:
// "local profile is not linked to a Supabase account", "active local auth user
// does not match pull request: expected {}, got {}" or "active product user
// does not match Supabase account: expected {}, got {}".
PullOwner verify_pull_owner(const std::string& auth_user_id);

struct PullCursor {
  std::optional<std::string> time;
  std::optional<std::string> id;
};

// Applies one batch of `entity_type` rows for `user` on the locked connection,
// in one transaction of its own; answers the `CloudSyncApplyResult`. Failures
// throw AppError (or its text as an AppError) after rolling everything back.
nlohmann::json apply_cloud_batch(db::Connection& conn, const std::string& user, const std::string& entity_type,
                                 const nlohmann::json& rows, PullCursor request_cursor);

void attach_sync_pull(ipc::BodyTable& table);

}  // namespace vantory::commands::sync
