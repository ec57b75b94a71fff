#include "store/background_backup.h"

#include <memory>
#include <mutex>
#include <vector>

#include "app/log.h"
#include "app/thread_pool.h"
#include "store/migration_runner.h"
#include "store/open.h"

namespace vantory::store {
namespace {

namespace fs = std::filesystem;

// A read transaction open on its own connection: what the copy will hold.
struct Snapshot {
  db::Connection reader;
  fs::path path;
};

Snapshot pin_snapshot(const fs::path& path) {
  auto reader = db::Connection::open(path.string(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  int rc = sqlite3_busy_timeout(reader.raw(), 5000);
  if (rc != SQLITE_OK) db::throw_error(reader.raw(), rc);
  reader.exec("BEGIN");
  reader.query_int64("SELECT COUNT(*) FROM sqlite_master");  // the read transaction starts here
  return {std::move(reader), path};
}

void copy_snapshot(Snapshot& snapshot) {
  // At the normal priority: quit waits for the copy, and a lowered thread
  // would starve on a busy machine.
  try {
    write_checked_backup(snapshot.reader, snapshot.path);
  } catch (...) {
    log::error("[DB] Backup copy failed for {}: unexpected failure", snapshot.path.string());
  }
}

class BackgroundBackups {
 public:
  void add(Snapshot snapshot) {
    auto job = std::make_shared<Snapshot>(std::move(snapshot));
    std::lock_guard lock(mutex_);
    if (holds_ > 0)
      held_.push_back(std::move(job));
    else
      post(std::move(job));
  }
  void hold() {
    std::lock_guard lock(mutex_);
    ++holds_;
  }
  void release() {
    std::lock_guard lock(mutex_);
    if (--holds_ == 0) post_held();
  }
  void finish() {
    {
      std::lock_guard lock(mutex_);
      post_held();
    }
    copier_.drain();
  }

 private:
  void post(std::shared_ptr<Snapshot> job) {
    copier_.post([job] {
      copy_snapshot(*job);
      job->reader = db::Connection();  // ends the read transaction now, not when the last copy of the job goes
    });
  }
  void post_held() {
    for (auto& job : held_) post(std::move(job));
    held_.clear();
  }

  std::mutex mutex_;
  int holds_ = 0;
  std::vector<std::shared_ptr<Snapshot>> held_;
  ThreadPool copier_{1, "vantory-backup"};
};

BackgroundBackups& backups() {
  static BackgroundBackups instance;
  return instance;
}

bool current(db::Connection& conn) {
  try {
    return schema_is_current(conn);
  } catch (const AppError&) {
    return false;  // the copy made now refuses a file it cannot read
  }
}

}  // namespace

void back_up_in_background(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return;
  try {
    backups().add(pin_snapshot(path));
  } catch (const AppError& error) {
    log::error("[DB] Backup copy failed for {}: {}", path.string(), error.inner());
  }
}

void back_up_on_open(db::Connection& conn, const fs::path& path) {
  // Migrations change the file: the copy holds it as it was before them, and
  // a copy pinned across them would stall their checkpoints.
  if (current(conn))
    back_up_in_background(path);
  else
    refresh_database_backup(conn, path);
}

BackupHold::BackupHold() { backups().hold(); }
BackupHold::~BackupHold() { backups().release(); }

void finish_backups() { backups().finish(); }

}  // namespace vantory::store
