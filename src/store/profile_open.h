#pragma once
// Opening the active profile's own database: at start-up and after every
// account link or unlink. On success the active-profile slot holds the
// migrated, seeded and validated file of the identity now active in the root.
//
//   read_profile_target       the active identity and the root file's path
//   prepare_profile_database  placed (legacy file carried over), opened,
//                             backed up, migrated, seeded, validated
//   install_profile_database  the root gives up the profile's rows; the slot
//                             takes the connection
//   refresh_open_profile      a link that leaves the open file active: the
//                             connection stays; seeded, validated, the root
//                             gives up the profile's rows (no second open or
//                             backup of a file opened and backed up already)
#include <filesystem>
#include <mutex>

#include "store/access.h"
#include "store/db.h"
#include "store/identity.h"

namespace vantory::store {

struct ProfileTarget {
  ActiveIdentity identity;  // read straight from the root, not through the cache
  std::filesystem::path root_path;
};

struct PreparedProfile {
  ActiveIdentity identity;
  std::filesystem::path file;
  db::Connection conn;
};

// Reopens are serialised by this lock: a link racing the start-up waits.
std::mutex& profile_reopen_mutex();

ProfileTarget read_profile_target();
// The profile file of the target (Validation when its key cannot name a folder).
std::filesystem::path profile_file_of(const ProfileTarget& target);
// Touches no slot; the failures of each step carry its context.
PreparedProfile prepare_profile_database(const ProfileTarget& target);
void install_profile_database(PreparedProfile prepared);

// Whether `open` is a connection to the target's profile file.
bool holds_profile_file(LockedConnection& open, const ProfileTarget& target);
// What an opening does after its migrations, on a connection to the target's
// file that was opened, backed up and migrated before.
void refresh_open_profile(LockedConnection& open, const ProfileTarget& target);

// The whole reopen under the lock. The slot is empty from the moment the old
// connection is released until the new one is installed; on failure it stays
// empty.
void open_active_profile_database();

}  // namespace vantory::store
