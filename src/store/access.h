#pragma once
// How command bodies reach the store: the active profile's connection and the
// root connection, each behind a lock of its own, and the user-id guard.
//
// Lock order: the root connection's lock before the identity cache's; the
// profile slot's lock is never held together with a connection's lock.
#include <filesystem>
#include <memory>
#include <mutex>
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
  explicit LockedConnection(db::Connection conn) : file_(file_of(conn)), guarded_(std::move(conn)) {}
  LockedConnection(const LockedConnection&) = delete;
  LockedConnection& operator=(const LockedConnection&) = delete;
  ~LockedConnection();

  // Runs fn(db::Connection&) under the lock. `poison_text` is what a locker
  // of a poisoned connection is answered.
  template <typename F>
  auto with(F&& fn, std::string_view poison_text = kPoisonedLock) -> std::invoke_result_t<F, db::Connection&> {
    return guarded_.with_or(std::forward<F>(fn), [&]() -> std::invoke_result_t<F, db::Connection&> {
      throw AppError::internal(std::string(poison_text));
    });
  }

  // Runs fn(db::Connection&) on a second connection to the same file, under a
  // lock of its own: a read that need not wait while another command holds
  // this connection (a sync batch, a long write). The file's write-ahead log
  // lets a reader see the last committed state while a writer works, so the
  // read neither waits for nor holds up this connection's writes; a write on
  // it takes the file's write lock as another program's would. Opened on the
  // first read; a connection without a file (in memory) or a second
  // connection that cannot be opened answers through with() instead.
  template <typename F>
  auto read(F&& fn, std::string_view poison_text = kPoisonedLock) -> std::invoke_result_t<F, db::Connection&> {
    Guarded<db::Connection, AppError>* second = reader();
    if (!second) return with(std::forward<F>(fn), poison_text);
    return second->with_or(std::forward<F>(fn), [&]() -> std::invoke_result_t<F, db::Connection&> {
      throw AppError::internal(std::string(poison_text));
    });
  }

 private:
  static std::string file_of(db::Connection& conn);
  Guarded<db::Connection, AppError>* reader();

  std::string file_;  // the connection's file; empty in memory
  Guarded<db::Connection, AppError> guarded_;
  std::mutex reader_mutex_;
  bool reader_tried_ = false;
  std::unique_ptr<Guarded<db::Connection, AppError>> reader_;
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

// The same, on the active profile's second connection (LockedConnection::read).
template <typename F>
auto read_profile_db(F&& fn) -> std::invoke_result_t<F, db::Connection&> {
  auto handle = active_profile_connection();
  return handle->read(std::forward<F>(fn));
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
