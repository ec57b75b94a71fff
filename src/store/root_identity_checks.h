#pragma once
// Checks of the root database around the identity migrations: rows still
// owned by the placeholder profile "local-user", and the final validation of
// the canonical identity.
#include <cstdint>
#include <string_view>

#include "store/db.h"

namespace vantory::store {

// Rows of table whose column equals 'local-user'; 0 when either is missing.
int64_t count_local_user_rows(db::Connection& conn, std::string_view table, std::string_view column);
// Whether any of the legacy owner columns still holds 'local-user'.
bool check_legacy_local_user_rows(db::Connection& conn);
// Whether the first active identity's profile row exists.
bool active_identity_has_profile_row(db::Connection& conn);
// AppError::Validation with the failing check's text, or nothing.
void validate_root_identity(db::Connection& conn);

}  // namespace vantory::store
