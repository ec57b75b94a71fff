#pragma once
// How command bodies reach the store: the active profile's connection and the
// root connection, each behind a lock of its own, and the user-id guard.
//
// Lock order: the root connection's lock before the identity cache's; the
// profile slot's lock is never held together with a connection's lock.
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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

  // Runs fn(db::Connection&) on another connection to the same file, one of
  // up to kReaders opened for reads: a read that need not wait while another
  // command holds this connection (a sync batch, a long write), nor for the
  // reads asked beside it. The file's write-ahead log lets a reader see the
  // last committed state while a writer works, so a read neither waits for
  // nor holds up this connection's writes; a write on a reader takes the
  // file's write lock as another program's would. Readers are opened when
  // first needed; a connection without a file (in memory) or a reader that
  // cannot be opened answers through with() instead.
  template <typename F>
  auto read(F&& fn, std::string_view poison_text = kPoisonedLock) -> std::invoke_result_t<F, db::Connection&> {
    ReaderLease lease(*this);
    if (!lease.reader) return with(std::forward<F>(fn), poison_text);
    return lease.reader->with_or(std::forward<F>(fn), [&]() -> std::invoke_result_t<F, db::Connection&> {
      throw AppError::internal(std::string(poison_text));
    });
  }

  static constexpr size_t kReaders = 3;  // a page asks for three or four reads at once

 private:
  using Reader = Guarded<db::Connection, AppError>;
  struct ReaderSlot {
    std::unique_ptr<Reader> conn;
    bool busy = false;
  };
  // A free reader for one read, given back when the lease ends; none when
  // reads go through with().
  struct ReaderLease {
    explicit ReaderLease(LockedConnection& owner) : owner(owner), reader(owner.take_reader()) {}
    ReaderLease(const ReaderLease&) = delete;
    ReaderLease& operator=(const ReaderLease&) = delete;
    ~ReaderLease() {
      if (reader) owner.give_back(reader);
    }
    LockedConnection& owner;
    Reader* reader;
  };

  static std::string file_of(db::Connection& conn);
  std::unique_ptr<Reader> open_reader();
  Reader* take_reader();
  void give_back(Reader* reader);

  std::string file_;  // the connection's file; empty in memory
  Guarded<db::Connection, AppError> guarded_;
  std::mutex readers_mutex_;
  std::condition_variable reader_free_;
  bool no_readers_ = false;        // reads go through with()
  size_t readers_cap_ = kReaders;  // fewer after a reader could not be opened
  std::vector<ReaderSlot> readers_;
};

// A connection to `file` such as a reader of LockedConnection::read() is: the file as it is
// (never created), busy waits of 5 s, foreign keys on, no checkpoint of its own and no wait
// for the disk; none unless the file is in write-ahead mode.
std::optional<db::Connection> open_reader_connection(const std::string& file);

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

// The same, on one of the active profile's reader connections (LockedConnection::read).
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
