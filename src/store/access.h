#pragma once
// How command bodies reach the store: the active profile's connection and the
// root connection, each behind a lock of its own, and the user-id guard.
//
// Lock order: the root connection's lock before the identity cache's; the
// profile slot's lock is never held together with a connection's lock.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "app/app_error.h"
#include "app/guarded.h"
#include "store/db.h"

namespace vantory::store {

// One connection and its one owner at a time. A holder that fails with
// anything but an AppError (a fault, not an error value) poisons it, as a
// panicking holder would; later lockers get an error text, never a crash.
class LockedConnection {
 public:
  explicit LockedConnection(db::Connection conn) : guarded_(std::move(conn)) {}

  // Runs fn(db::Connection&) under the lock. `poison_text` is what a locker
  // of a poisoned connection is answered.
  template <typename F>
  auto with(F&& fn, std::string_view poison_text = kPoisonedLock) -> std::invoke_result_t<F, db::Connection&> {
    return guarded_.with_or(std::forward<F>(fn), [&]() -> std::invoke_result_t<F, db::Connection&> {
      throw AppError::internal(std::string(poison_text));
    });
  }

 private:
  Guarded<db::Connection, AppError> guarded_;
};

// --- slots, filled by the store start-up ----------------------------------------
// The root database: set exactly once ("Database already initialized" after,
// the given connection is then closed); "Root database not initialized" before.
void set_root_database(db::Connection conn);
std::shared_ptr<LockedConnection> root_database();
// The active profile's connection: empty while it is being (re)opened;
// "Active profile database not initialized" then.
void set_active_profile_connection(std::shared_ptr<LockedConnection> conn);
void clear_active_profile_connection();
// Empties the slot and hands over what it held (null when it was empty).
std::shared_ptr<LockedConnection> take_active_profile_connection();
std::shared_ptr<LockedConnection> active_profile_connection();

template <typename F>
auto with_profile_db(F&& fn) -> std::invoke_result_t<F, db::Connection&> {
  auto handle = active_profile_connection();
  return handle->with(std::forward<F>(fn));
}

// A poisoned root connection answers "Failed to lock root database connection: {}".
template <typename F>
auto with_root_db(F&& fn) -> std::invoke_result_t<F, db::Connection&> {
  auto handle = root_database();
  return handle->with(std::forward<F>(fn),
                      "Failed to lock root database connection: poisoned lock: another task failed inside");
}

// --- the user-id guard ------------------------------------------------------------
// An absent, blank or "local-user" id, or the owner id, means the active user
// and returns the owner id; any other id fails with Validation "Requested
// user_id does not match the active product identity".
std::string require_active_user_id(const std::optional<std::string>& requested);

}  // namespace vantory::store
