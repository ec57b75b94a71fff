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

// The same with foreign keys off, for suites that look at the rows a run left as they are.
inline db::Connection open_store_file_unchecked(const std::filesystem::path& path) {
  return open_store_file(path, /*foreign_keys=*/false);
}

}  // namespace vantory::test
