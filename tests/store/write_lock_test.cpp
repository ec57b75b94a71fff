// Two connections to one store file, as the app and a vantory-host run beside
// it (or a second window's process) have: a write transaction that reads
// first must wait for the other connection's write to end, not fail with
// "database is locked". A transaction that starts deferred takes a read
// snapshot on its first read, and SQLite answers SQLITE_BUSY at once, without
// the busy timeout, when that snapshot later has to become a write.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "commands/sync/sync_pull.h"
#include "migrated_store.h"
#include "store/db.h"
#include "store/open.h"

namespace vantory::test {
namespace {

using namespace std::chrono_literals;

// Holds the file's write lock on its own connection (a write under way, not
// committed yet) and lets it go after `hold` on another thread.
class OtherWriter {
 public:
  OtherWriter(const std::filesystem::path& file, std::chrono::milliseconds hold) : conn_(store::open_database(file)) {
    conn_.exec("BEGIN IMMEDIATE");
    conn_.exec("INSERT INTO other_writer VALUES (1)");
    release_ = std::thread([this, hold] {
      std::this_thread::sleep_for(hold);
      conn_.exec("COMMIT");
    });
  }
  ~OtherWriter() { release_.join(); }

 private:
  db::Connection conn_;
  std::thread release_;
};

class WriteLockTest : public StoreTest {};

TEST_F(WriteLockTest, AWriteAfterAReadWaitsForAnotherConnectionsWriteToEnd) {
  auto conn = migrated("profiles/p/data.db");
  const std::filesystem::path file = path("profiles/p/data.db");
  conn.exec("CREATE TABLE other_writer (n INTEGER)");

  struct Case {
    const char* name;
    std::function<void(db::Connection&)> write;
    const char* check;  // counts 1 when the write landed
  };
  const Case cases[] = {
      {"a transaction of the store's own",
       [](db::Connection& c) {
         db::Transaction tx(c);
         c.query_int64("SELECT COUNT(*) FROM sync_state");
         c.execute("INSERT INTO sync_state (entity_type, last_pulled_at, updated_at) VALUES ('t', 'x', 'x')");
         tx.commit();
       },
       "SELECT COUNT(*) FROM sync_state WHERE entity_type = 't'"},
      {"a pulled batch (its cursor read, then stored)",
       [](db::Connection& c) {
         commands::sync::apply_cloud_batch(c, "u", "project", nlohmann::json::array(),
                                           {std::string("2026-01-02T03:04:05.000Z"), std::string("p9")});
       },
       "SELECT COUNT(*) FROM sync_state WHERE entity_type = 'project' AND last_pulled_id = 'p9'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      OtherWriter other(file, 300ms);
      EXPECT_NO_THROW(c.write(conn));
    }
    EXPECT_EQ(count(conn, c.check), 1);
  }
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM other_writer"), 2) << "both of the other connection's writes landed";
}

}  // namespace
}  // namespace vantory::test
