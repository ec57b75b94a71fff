#pragma once
// Opens a store file that a running vantory-host also has open: waits on its
// locks instead of failing, and (by default) enforces foreign keys as the
// program does.
#include <filesystem>

#include "store/db.h"

namespace vantory::test {

inline db::Connection open_store_file(const std::filesystem::path& path, bool foreign_keys = true) {
  auto conn = db::Connection::open(path.string(), SQLITE_OPEN_READWRITE);
  conn.exec(foreign_keys ? "PRAGMA busy_timeout = 5000; PRAGMA foreign_keys = ON;" : "PRAGMA busy_timeout = 5000");
  return conn;
}

}  // namespace vantory::test
