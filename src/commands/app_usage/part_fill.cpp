#include "commands/app_usage/part_fill.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <utility>

#include "app/log.h"
#include "app/thread_pool.h"
#include "commands/app_usage/active_hours.h"
#include "commands/app_usage/range_summary.h"
#include "commands/local_clock.h"
#include "store/access.h"

namespace vantory::commands::app_usage {
namespace {

constexpr int kWeek = 7;

// The newest local day before `before` holding a finished session of the owner without a kept
// part (any zone's), as the range reads place a session on its day.
std::optional<std::string> newest_missing_day(db::Connection& conn, const std::string& owner,
                                              const std::string& before) {
  auto stmt = conn.prepare(
      "SELECT MAX(d) FROM (SELECT COALESCE(te.date_local, date(te.start_time, 'localtime')) AS d"
      " FROM time_entries te WHERE te.user_id = ?1 AND te.end_time IS NOT NULL AND te.end_time != ''"
      " AND NOT EXISTS (SELECT 1 FROM session_summaries s WHERE s.time_entry_id = te.id)) WHERE d < ?2");
  stmt.bind_all(owner, before);
  if (!stmt.step() || stmt.is_null(0)) return std::nullopt;
  return stmt.get_text(0);
}

// A connection to the active profile's file, as its readers are opened; none unless the file is
// in write-ahead mode (a write here would then wait for the readers, and they for it).
std::optional<db::Connection> open_beside_profile() {
  std::string file;
  store::read_profile_db([&](db::Connection& conn) {
    const char* name = sqlite3_db_filename(conn.raw(), "main");
    file = name ? name : "";
  });
  if (file.empty()) return std::nullopt;
  return store::open_reader_connection(file);
}

class PartFills {
 public:
  void start(const std::string& owner) {
    std::lock_guard lock(mutex_);
    // Once an owner in a run of the program: what a fill could not keep is left to the pages'
    // reads, not read again after each of them.
    if (running_ || !filled_.insert(owner).second) return;
    running_ = true;
    worker_.post([this, owner] {
      run(owner);
      std::lock_guard done(mutex_);
      running_ = false;
    });
  }

  void finish() {
    stop_ = true;
    worker_.drain();
    stop_ = false;
  }

 private:
  void run(const std::string& owner) {
    // Behind the pages and the tracking: a fill only spares a later read its work. It reads on a
    // connection of its own, so a page's read never waits for one of the readers it holds.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
    std::optional<db::Connection> own;
    try {
      own = open_beside_profile();
    } catch (const std::exception& error) {
      log::info("[DB] Keeping session parts in the background did not start: {}", error.what());
      return;
    }
    if (!own) return;
    auto read = [&](const std::function<void(db::Connection&)>& fn) { fn(*own); };
    auto stop = [&] {
      if (stop_) return true;
      try {
        return store::require_active_user_id(std::nullopt) != owner;
      } catch (const std::exception&) {
        return true;  // no profile open now
      }
    };
    try {
      const int reads = fill_missing_parts(read, owner, static_cast<double>(vantory::tracking::now_unix_ms()), stop);
      log::info("[DB] Session parts kept in the background: {} reads of a week", reads);
    } catch (const std::exception& error) {
      log::info("[DB] Keeping session parts in the background stopped: {}", error.what());
    }
  }

  std::mutex mutex_;
  bool running_ = false;
  std::unordered_set<std::string> filled_;
  std::atomic<bool> stop_ = false;
  ThreadPool worker_{1, "vantory-parts"};
};

PartFills& fills() {
  static PartFills instance;
  return instance;
}

}  // namespace

int fill_missing_parts(const std::function<void(const std::function<void(db::Connection&)>&)>& read,
                       const std::string& owner, double now_ms, const std::function<bool()>& stop) {
  int reads = 0;
  // Each day is read once: a session whose part cannot be kept (its segments off its day, a write
  // meanwhile) is left to the pages' own reads.
  std::string before = "9999-12-31";
  while (!stop()) {
    bool more = false;
    read([&](db::Connection& conn) {
      const std::optional<std::string> day = newest_missing_day(conn, owner, before);
      if (!day) return;
      more = true;
      const std::string first = add_days_to_key(*day, -(kWeek - 1));
      read_range_summary(conn, owner, first, *day, now_ms);
      before = first < *day ? first : *day;  // a day that is no date is passed over
    });
    if (!more) break;
    ++reads;
  }
  return reads;
}

void fill_missing_parts_later(const std::string& owner) {
  try {
    fills().start(owner);
  } catch (const std::exception& error) {
    log::error("[DB] Keeping session parts in the background could not start: {}", error.what());
  }
}

void finish_part_fills() { fills().finish(); }

}  // namespace vantory::commands::app_usage
