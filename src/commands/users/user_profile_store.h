#pragma once
// Every read and write of user_profile that the user commands make, on the
// active profile's database. No state between calls: each operation takes
// the connection, prepares its statement, runs it and lets go.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/users/user_profile.h"
#include "store/db.h"

namespace vantory::users {

// A row of "SELECT * FROM user_profile" as a record. A column that is missing
// or holds a value of the wrong storage class fails with a Database error
// naming it; a blank or unreadable work_schedule reads as the default.
UserProfile map_user_profile_row(const db::Statement& row);

// NotFound "User with id {} not found".
UserProfile find_user_by_id(db::Connection& conn, const std::string& id);
// Exact, case-sensitive; NotFound "User with email {} not found".
UserProfile find_user_by_email(db::Connection& conn, const std::string& email);

UserProfile find_user_by_id(const std::string& id);
UserProfile find_user_by_email(const std::string& email);
// Newest created_at first.
std::vector<UserProfile> list_user_profiles();
// Writes every column of the record (privacy_consent_data keeps its column
// default) and answers the row as stored.
UserProfile insert_user_profile(const UserProfile& profile);
// NotFound "User with id {} not found" when no row was deleted.
void delete_user_profile(const std::string& id);

// Changes a loaded profile and names the columns it changed; it may read
// through the connection and may throw, in which case nothing is written.
using ProfileEdit = std::function<std::vector<std::string_view>(UserProfile&, db::Connection&)>;

// Loads profile `id`, applies `edit`, writes back only the named columns
// together with the write-back's own (updated_at now, sync_version + 1,
// synced 0) and answers the row as stored. Load, edit and write run in one
// transaction under the connection's lock, so two edits of different columns
// that run at the same time both persist.
UserProfile update_user_profile(const std::string& id, const ProfileEdit& edit);

}  // namespace vantory::users
