#pragma once
// The store start-up, the first work of the process: the root database
// (open, back up, migrate, validate its identity), then the active profile's
// database, then the repair of time entries an earlier run left open.
namespace vantory::store {

// Throws the AppError that stops the program. Called once per process.
void init_database();

}  // namespace vantory::store
