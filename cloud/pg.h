#pragma once
// A thin layer over libpq: results, errors carrying the SQLSTATE, one connection per lease from a
// fixed pool, and transactions. Every value travels as a bound text parameter.
#include <libpq-fe.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantory::cloud {

// A failure reported by PostgreSQL (or by libpq, then with an empty or 08xxx state).
struct PgError : std::runtime_error {
  PgError(std::string state, std::string message, std::string detail, std::string hint)
      : std::runtime_error(message), sqlstate(std::move(state)), detail(std::move(detail)), hint(std::move(hint)) {}
  std::string sqlstate;
  std::string detail;
  std::string hint;
};

using PgParam = std::optional<std::string>;

struct PgStatement {
  std::string sql;
  std::vector<PgParam> params;
};

class PgResult {
 public:
  explicit PgResult(PGresult* result) : result_(result, PQclear) {}
  int rows() const { return PQntuples(result_.get()); }
  bool is_null(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
  std::string value(int row, int column) const { return PQgetvalue(result_.get(), row, column); }
  std::optional<std::string> optional_value(int row, int column) const;
  int affected() const;

 private:
  std::unique_ptr<PGresult, void (*)(PGresult*)> result_;
};

class PgConnection {
 public:
  explicit PgConnection(const std::string& conninfo);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // One statement with $1..$n bound as text (NULL for nullopt).
  PgResult exec(const std::string& sql, const std::vector<PgParam>& params = {});
  // Several statements without parameters (schema scripts).
  void exec_script(const std::string& sql);
  // The statements as one transaction in a single round trip: BEGIN, each statement and COMMIT go
  // out together and their results come back together. With `Finish::hold` no COMMIT is sent: the
  // transaction stays open for the caller to commit or roll back once it has looked at the
  // results. A failing statement rolls the whole transaction back and is thrown.
  enum class Finish { commit, hold };
  std::vector<PgResult> exec_transaction(const std::vector<PgStatement>& statements, Finish finish = Finish::commit);
  bool healthy() const { return PQstatus(conn_) == CONNECTION_OK && PQpipelineStatus(conn_) == PQ_PIPELINE_OFF; }

  // libpq keeps its send and receive buffers as large as the largest message they ever held; a
  // connection that carried a large one (a body near the limit, a page of large rows) is closed when
  // given back, and a new one opens when next needed, so that no pooled connection holds megabytes.
  bool carried_large_message() const { return largest_ > kLargeMessage; }
  static constexpr size_t kLargeMessage = 1024 * 1024;

 private:
  void note_sent(const std::vector<PgParam>& params);
  void note_received(const PGresult* result);
  PGconn* conn_;
  size_t largest_ = 0;
};

// Runs `body` inside BEGIN/COMMIT, a round trip for each statement; any exception rolls back and is
// thrown on.
template <typename Body>
auto in_transaction(PgConnection& conn, Body&& body) {
  conn.exec("BEGIN");
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      conn.exec("COMMIT");
    } else {
      auto result = body();
      conn.exec("COMMIT");
      return result;
    }
  } catch (...) {
    try {
      conn.exec("ROLLBACK");
    } catch (...) {
    }
    throw;
  }
}

class PgPool {
 public:
  PgPool(std::string conninfo, size_t size);

  class Lease {
   public:
    Lease(PgPool& pool, std::unique_ptr<PgConnection> conn) : pool_(pool), conn_(std::move(conn)) {}
    ~Lease() { pool_.give_back(std::move(conn_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PgConnection& operator*() { return *conn_; }
    PgConnection* operator->() { return conn_.get(); }

   private:
    PgPool& pool_;
    std::unique_ptr<PgConnection> conn_;
  };

  // A connection, once one is free. Waiters are served in the order they came: a connection given
  // back goes straight to the longest waiter, never to a request that arrived later.
  Lease acquire();

 private:
  struct Waiter {
    std::condition_variable served;
    std::unique_ptr<PgConnection> conn;  // null: a slot whose connection is still to be opened
    bool done = false;
  };
  void give_back(std::unique_ptr<PgConnection> conn);
  std::string conninfo_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<PgConnection>> idle_;
  std::deque<Waiter*> waiters_;
};

}  // namespace vantory::cloud
