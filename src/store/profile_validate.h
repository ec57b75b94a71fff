#pragma once
// A profile file belongs to exactly one owner, the profile key: one profile
// row, one active identity row and no row of another owner. Reads only.
#include <string>

#include "store/db.h"

namespace vantory::store {

// Validation error naming the first failed check; a query that cannot run
// gives its database error.
void validate_profile_database(db::Connection& conn, const std::string& profile_key);

}  // namespace vantory::store
