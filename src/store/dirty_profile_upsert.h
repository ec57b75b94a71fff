#pragma once
// One pending profile upsert for a linked profile with local changes, whatever
// the triggers did while the seeding re-keyed and refreshed its row.
#include <string>

#include "store/db.h"

namespace vantory::store {

void queue_dirty_profile_upsert(db::Connection& conn, const std::string& profile_key);

}  // namespace vantory::store
