#pragma once
// Helpers for store tests: a data folder of their own, migrated databases and
// small queries.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/embedded.h"
#include "store/db.h"
#include "store/migration_runner.h"
#include "store/open.h"
#include "support/host_process.h"

namespace vantory::test {

// Points LOCALAPPDATA at a fresh folder for the test's lifetime.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("LOCALAPPDATA")) saved_ = old, had_ = true;
    setenv("LOCALAPPDATA", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    if (had_)
      setenv("LOCALAPPDATA", saved_.c_str(), 1);
    else
      unsetenv("LOCALAPPDATA");
  }
  std::filesystem::path path(std::string_view name) const { return dir_.path() / name; }

  // A database with the whole list applied (quietly).
  db::Connection migrated(std::string_view name, store::MigrationTarget target = store::MigrationTarget::profile) {
    auto conn = store::open_database(path(name));
    testing::internal::CaptureStdout();
    store::run_migrations(conn, target);
    testing::internal::GetCapturedStdout();
    return conn;
  }

  // Applies the scripts whose file names sort before `stop` (for example "045").
  static void apply_scripts_before(db::Connection& conn, std::string_view stop) {
    conn.exec(
        "CREATE TABLE IF NOT EXISTS migrations (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, applied_at TEXT NOT "
        "NULL)");
    testing::internal::CaptureStdout();
    for (const auto& file : embedded::embedded_migrations()) {
      std::string_view name(file.path);
      if (name.substr(0, stop.size()) >= stop) break;
      name.remove_suffix(4);  // ".sql"
      store::apply_migration(conn, name, file.bytes());
    }
    testing::internal::GetCapturedStdout();
  }

  TempDir dir_;

 private:
  std::string saved_;
  bool had_ = false;
};

inline int64_t count(db::Connection& conn, const std::string& sql) { return conn.query_int64(sql); }
inline std::string text(db::Connection& conn, const std::string& sql) {
  return conn.query_opt_text(sql).value_or("<null>");
}

}  // namespace vantory::test
