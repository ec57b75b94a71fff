#pragma once
// Asked before the account link switches the active profile: does a profile
// file still hold a running entry of either owner?
#include <filesystem>
#include <string>

namespace vantory::store {

// False when the file does not exist (it is not created) or has no
// time_entries table; otherwise whether an entry of one of the two owners is
// open (no end_time, is_active set, or status "RUNNING").
bool profile_database_has_open_entry(const std::filesystem::path& file, const std::string& first_owner,
                                     const std::string& second_owner);

}  // namespace vantory::store
