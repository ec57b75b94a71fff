#pragma once
// The backup copy of a store file, kept off the start-up's path.
//
//   back_up_on_open(conn, path)  right after a file is opened, before its
//                                migrations: a file they will change is copied
//                                now; a current file gets its read snapshot
//                                pinned now and copied in the background
//   BackupHold                   while one lives, no background copy starts
//                                (the store start-up holds one)
//   finish_backups()             waits until every copy is written or refused
//                                (quit, restart, vantory-host's end of input)
//
// A background copy holds the file as it was when it was opened, as a copy
// taken then would; it goes through write_checked_backup, so it replaces the
// old copy only once it passes quick_check. The copies run one at a time on a
// thread of their own.
#include <filesystem>

#include "store/db.h"

namespace vantory::store {

// Never throws: a failure is logged and the caller goes on.
void back_up_on_open(db::Connection& conn, const std::filesystem::path& path);

// Pins a read snapshot of the file at `path` now and copies it once no hold is
// left. Never throws.
void back_up_in_background(const std::filesystem::path& path);

class BackupHold {
 public:
  BackupHold();
  ~BackupHold();
  BackupHold(const BackupHold&) = delete;
  BackupHold& operator=(const BackupHold&) = delete;
};

// Starts what is held back too, then waits for every copy.
void finish_backups();

}  // namespace vantory::store
