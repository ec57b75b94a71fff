#pragma once
// Opening the active profile's own database: at start-up and after every
// account link or unlink. On success the active-profile slot holds the
// migrated, seeded and validated file of the identity now active in the root.
namespace vantory::store {

// Reopens are serialised: a link racing the start-up (or an unlink) waits.
// The slot is empty from the moment the old connection is released until the
// new one is installed; on failure it stays empty.
void open_active_profile_database();

}  // namespace vantory::store
