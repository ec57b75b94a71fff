// The second connection a LockedConnection reads through (access.h).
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

Guarded<db::Connection, AppError>* LockedConnection::reader() {
  std::lock_guard lock(reader_mutex_);
  if (reader_tried_) return reader_.get();
  reader_tried_ = true;
  if (file_.empty()) return nullptr;
  try {
    // The file as it is: never created here, and only in write-ahead mode, where a
    // reader and a writer do not wait for each other.
    auto conn = db::Connection::open(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    int rc = sqlite3_busy_timeout(conn.raw(), 5000);
    if (rc != SQLITE_OK) db::throw_error(conn.raw(), rc);
    conn.exec("PRAGMA foreign_keys = ON");
    bool wal = false;
    {
      auto mode = conn.prepare("PRAGMA journal_mode");
      wal = mode.step() && mode.get_text(0) == "wal";
    }
    if (!wal) {
      log::info("[DB] {} is not in write-ahead mode: its reads share the one connection", file_);
      return nullptr;
    }
    reader_ = std::make_unique<Guarded<db::Connection, AppError>>(std::move(conn));
  } catch (const AppError& error) {
    log::error("[DB] A second connection to {} could not be opened, its reads share the one connection: {}", file_,
               error.text());
  }
  return reader_.get();
}

}  // namespace vantory::store
