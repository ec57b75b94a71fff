#pragma once
// Seeding a profile database from the root: the first open copies the
// profile's rows over, table by table with owner filters; every later open
// only refreshes the profile's metadata and rebuilds its identity row.
#include <filesystem>
#include <string>

#include "store/db.h"
#include "store/identity.h"

namespace vantory::store {

// On the migrated profile connection, with the root file attached as
// "rootdb" for the call; one transaction, rolled back on any failure.
void seed_profile_database(db::Connection& conn, const std::filesystem::path& root_db, const ActiveIdentity& identity);

// Copies the root rows of one table that match `condition` (?1 the seed
// profile id) over the columns both files have; rows whose keys exist stay.
void copy_root_table(db::Connection& conn, const std::string& table, const char* condition,
                     const std::string& seed_profile_id);

}  // namespace vantory::store
