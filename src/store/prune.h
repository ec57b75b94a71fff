#pragma once
// Keeping each profile's rows in exactly one file.
//
//   prune_profile_database   a profile file about to be seeded keeps only the
//                            profile key's rows (inside the seeding transaction)
//   prune_root_database      the root gives up the profile's product rows once
//                            the profile file holds them
#include <cstdint>
#include <filesystem>
#include <string>

#include "store/db.h"
#include "store/identity.h"

namespace vantory::store {

// Deletes every row owned by another id than the profile key; returns the
// number of rows deleted by the statements (cascades not counted).
int64_t prune_profile_database(db::Connection& conn, const std::string& profile_key);

// Deletes the root's product rows of the identity (owned by its profile id or
// its profile key) that the profile database at `profile_db` holds under the
// same key and that no other root row still refers to. Rows the profile file
// lacks (written to the root after its seeding) stay in the root. Takes the
// root connection from its slot; logs the count when rows went.
void prune_root_database(const ActiveIdentity& identity, const std::filesystem::path& profile_db);

}  // namespace vantory::store
