// A store connection's reader connections (LockedConnection::read): a read
// is answered while another task holds the connection inside a write it has
// not committed, and sees the store as last committed; what a task commits
// is seen by the next read; reads asked together run together, one more
// waiting for a free reader; a reader's write takes the file's write lock; a
// connection without a file reads through itself.
#include <gtest/gtest.h>

#include <cstddef>
#include <future>
#include <latch>
#include <thread>
#include <vector>

#include "migrated_store.h"
#include "store/access.h"
#include "store/db.h"

namespace vantory::test {
namespace {

class ReadConnectionTest : public StoreTest {};

int64_t count_rows(db::Connection& c) { return c.query_int64("SELECT COUNT(*) FROM written"); }

void add_row(db::Connection& c, const char* what) { c.execute("INSERT INTO written (what) VALUES (?1)", what); }

// A profile file with a table of its own for the cases' rows.
db::Connection with_table(db::Connection conn) {
  conn.exec("CREATE TABLE written (what TEXT)");
  return conn;
}

TEST_F(ReadConnectionTest, AReadIsAnsweredWhileAWriterHoldsTheConnection) {
  store::LockedConnection locked(with_table(migrated("profiles/p/data.db")));
  locked.with([](db::Connection& c) { add_row(c, "first"); });

  std::promise<void> holding;
  std::promise<void> release;
  std::thread writer([&] {
    locked.with([&](db::Connection& c) {
      db::Transaction tx(c);
      add_row(c, "second");
      holding.set_value();
      release.get_future().wait();
      tx.commit();
    });
  });
  holding.get_future().wait();
  // The writer holds the connection and its write is not committed: the read
  // neither waits for it nor sees it.
  EXPECT_EQ(locked.read(count_rows), 1);
  release.set_value();
  writer.join();
  EXPECT_EQ(locked.read(count_rows), 2);

  // A read of the same connection object again, after another committed write.
  locked.with([](db::Connection& c) { add_row(c, "third"); });
  EXPECT_EQ(locked.read(count_rows), 3);
}

TEST_F(ReadConnectionTest, ReadsAskedTogetherRunTogetherAndAFurtherOneWaitsForAFreeReader) {
  store::LockedConnection locked(with_table(migrated("profiles/p/data.db")));
  locked.with([](db::Connection& c) { add_row(c, "one"); });
  constexpr size_t kAll = store::LockedConnection::kReaders;
  // Each read stays inside until all of them are: reads that took turns would never get there.
  std::latch inside(static_cast<std::ptrdiff_t>(kAll));
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::vector<std::thread> reads;
  std::vector<int64_t> counts(kAll, -1);
  for (size_t i = 0; i < kAll; ++i) {
    reads.emplace_back([&, i] {
      counts[i] = locked.read([&](db::Connection& c) {
        const int64_t n = count_rows(c);
        inside.count_down();
        released.wait();
        return n;
      });
    });
  }
  inside.wait();
  // Every reader is busy: one more read waits until one is given back, then reads what was committed meanwhile.
  std::promise<int64_t> further;
  std::thread late([&] { further.set_value(locked.read(count_rows)); });
  locked.with([](db::Connection& c) { add_row(c, "two"); });
  release.set_value();
  for (std::thread& t : reads) t.join();
  late.join();
  EXPECT_EQ(counts, std::vector<int64_t>(kAll, 1));
  EXPECT_EQ(further.get_future().get(), 2);
}

TEST_F(ReadConnectionTest, AWriteOnTheReaderTakesTheFilesWriteLockAsAnotherProgramWould) {
  store::LockedConnection locked(with_table(migrated("profiles/p/data.db")));
  locked.read([](db::Connection& c) { add_row(c, "from the reader"); });
  EXPECT_EQ(locked.with(count_rows), 1);

  // While the connection holds the write lock, a reader's write that may not wait is refused at once.
  locked.with([&](db::Connection& c) {
    db::Transaction tx(c);
    add_row(c, "held");
    EXPECT_THROW(locked.read([](db::Connection& r) {
      sqlite3_busy_timeout(r.raw(), 0);
      add_row(r, "refused");
    }),
                 AppError);
    tx.commit();
  });
  locked.read([](db::Connection& r) { sqlite3_busy_timeout(r.raw(), 5000); });
  EXPECT_EQ(locked.read(count_rows), 2);
}

TEST_F(ReadConnectionTest, AConnectionWithoutAFileReadsThroughItself) {
  auto conn = db::Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  conn.exec("CREATE TABLE t (n INTEGER)");
  store::LockedConnection locked(std::move(conn));
  locked.with([](db::Connection& c) { c.exec("INSERT INTO t VALUES (1)"); });
  EXPECT_EQ(locked.read([](db::Connection& c) { return c.query_int64("SELECT COUNT(*) FROM t"); }), 1);
}

}  // namespace
}  // namespace vantory::test
