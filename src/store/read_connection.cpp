// The connections a LockedConnection reads through (access.h).
#include <sqlite3.h>

#include <string>

#include "app/log.h"
#include "store/access.h"

namespace vantory::store {

LockedConnection::~LockedConnection() = default;

std::string LockedConnection::file_of(db::Connection& conn) {
  const char* name = sqlite3_db_filename(conn.raw(), "main");
  return name ? name : "";
}

std::optional<db::Connection> open_reader_connection(const std::string& file) {
  // The file as it is: never created here, and only in write-ahead mode, where a
  // reader and a writer do not wait for each other.
  auto conn = db::Connection::open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  int rc = sqlite3_busy_timeout(conn.raw(), 5000);
  if (rc != SQLITE_OK) db::throw_error(conn.raw(), rc);
  conn.exec("PRAGMA foreign_keys = ON");
  // A reader's rare write (the range summary keeping a session's part) must not be the
  // commit that copies the log back into the file, hundreds of milliseconds on a log
  // the sync grew: the one connection's writes go on doing that, as before the readers.
  conn.exec("PRAGMA wal_autocheckpoint = 0");
  // And it need not wait for the disk: a kept part that a power cut takes back is made
  // again. The log stays whole; the one connection's next commit syncs it with its own.
  conn.exec("PRAGMA synchronous = NORMAL");
  bool wal = false;
  {
    auto mode = conn.prepare("PRAGMA journal_mode");
    wal = mode.step() && mode.get_text(0) == "wal";
  }
  if (!wal) return std::nullopt;
  return std::optional<db::Connection>(std::move(conn));
}

std::unique_ptr<LockedConnection::Reader> LockedConnection::open_reader() {
  try {
    std::optional<db::Connection> conn = open_reader_connection(file_);
    if (!conn) {
      log::info("[DB] {} is not in write-ahead mode: its reads share the one connection", file_);
      return nullptr;
    }
    return std::make_unique<Reader>(std::move(*conn));
  } catch (const AppError& error) {
    log::error("[DB] A reader of {} could not be opened: {}", file_, error.text());
    return nullptr;
  }
}

LockedConnection::Reader* LockedConnection::take_reader() {
  std::unique_lock lock(readers_mutex_);
  if (file_.empty()) no_readers_ = true;
  for (;;) {
    if (no_readers_) return nullptr;
    for (ReaderSlot& slot : readers_) {
      if (slot.busy) continue;
      slot.busy = true;
      return slot.conn.get();
    }
    if (readers_.size() < readers_cap_) {
      std::unique_ptr<Reader> opened = open_reader();
      if (opened) {
        readers_.push_back({std::move(opened), true});
        return readers_.back().conn.get();
      }
      // None at all: every read goes through the one connection; else the open ones serve.
      readers_cap_ = readers_.size();
      if (readers_.empty()) {
        no_readers_ = true;
        return nullptr;
      }
    }
    reader_free_.wait(lock);
  }
}

void LockedConnection::give_back(Reader* reader) {
  {
    std::lock_guard lock(readers_mutex_);
    for (ReaderSlot& slot : readers_)
      if (slot.conn.get() == reader) slot.busy = false;
  }
  reader_free_.notify_one();
}

}  // namespace vantory::store
