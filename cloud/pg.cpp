#include "pg.h"

#include <algorithm>
#include <cstdlib>

namespace vantory::cloud {
namespace {

std::string field(const PGresult* result, int code) {
  const char* text = PQresultErrorField(result, code);
  return text ? text : "";
}

[[noreturn]] void throw_connection_error(PGconn* conn) {
  std::string message = PQerrorMessage(conn);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  throw PgError("08006", message, "", "");
}

// The failure a result reports, with its SQLSTATE (08006 when the server gave none).
PgError error_of(const PGresult* raw, PGconn* conn) {
  std::string state = field(raw, PG_DIAG_SQLSTATE);
  std::string message = field(raw, PG_DIAG_MESSAGE_PRIMARY);
  if (message.empty()) message = PQerrorMessage(conn);
  return PgError(state.empty() ? "08006" : state, message, field(raw, PG_DIAG_MESSAGE_DETAIL),
                 field(raw, PG_DIAG_MESSAGE_HINT));
}

bool succeeded(const PGresult* raw) {
  const auto status = PQresultStatus(raw);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::vector<const char*> param_values(const std::vector<PgParam>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  return values;
}

}  // namespace

std::optional<std::string> PgResult::optional_value(int row, int column) const {
  if (is_null(row, column)) return std::nullopt;
  return value(row, column);
}

int PgResult::affected() const {
  const char* text = PQcmdTuples(result_.get());
  return text && *text ? std::atoi(text) : 0;
}

PgConnection::PgConnection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
  if (PQstatus(conn_) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    throw PgError("08001", message, "", "");
  }
  // Notices ("already exists, skipping") are not failures; they stay out of the log.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  // Time stamps come back in UTC, whatever the cluster's default zone.
  exec("SET TimeZone = 'UTC'");
}

PgConnection::~PgConnection() {
  if (conn_) PQfinish(conn_);
}

void PgConnection::note_sent(const std::vector<PgParam>& params) {
  size_t bytes = 0;
  for (const auto& p : params) bytes += p ? p->size() : 0;
  largest_ = std::max(largest_, bytes);
}

void PgConnection::note_received(const PGresult* result) {
  size_t bytes = 0;
  const int rows = PQntuples(result);
  const int columns = PQnfields(result);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) bytes += static_cast<size_t>(PQgetlength(result, r, c));
  }
  largest_ = std::max(largest_, bytes);
}

PgResult PgConnection::exec(const std::string& sql, const std::vector<PgParam>& params) {
  note_sent(params);
  const auto values = param_values(params);
  PGresult* raw =
      PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  if (!raw) throw_connection_error(conn_);
  PgResult result(raw);
  note_received(raw);
  if (succeeded(raw)) return result;
  throw error_of(raw, conn_);
}

std::vector<PgResult> PgConnection::exec_transaction(const std::vector<PgStatement>& statements, Finish finish) {
  // libpq's pipeline mode: every statement is sent before any result is read, and the server runs
  // them in order. After a failure it skips the rest up to the closing Sync, COMMIT included, so the
  // transaction is left aborted and rolled back below.
  if (PQenterPipelineMode(conn_) != 1) throw_connection_error(conn_);
  const PgStatement begin{"BEGIN", {}};
  const PgStatement commit{"COMMIT", {}};
  std::vector<const PgStatement*> sent{&begin};
  for (const auto& statement : statements) sent.push_back(&statement);
  if (finish == Finish::commit) sent.push_back(&commit);
  bool queued = true;
  for (const auto* statement : sent) {
    note_sent(statement->params);
    const auto values = param_values(statement->params);
    queued = PQsendQueryParams(conn_, statement->sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 0) == 1;
    if (!queued) break;
  }
  if (!queued || PQpipelineSync(conn_) != 1) {
    // Only a lost connection refuses to queue; the pool replaces it.
    throw_connection_error(conn_);
  }

  std::vector<PgResult> results;
  std::optional<PgError> failure;
  for (size_t i = 0; i < sent.size(); ++i) {
    // Each statement's result, then a null that closes it.
    while (PGresult* raw = PQgetResult(conn_)) {
      PgResult result(raw);
      note_received(raw);
      if (succeeded(raw)) {
        if (i > 0 && i <= statements.size()) results.push_back(std::move(result));
      } else if (PQresultStatus(raw) != PGRES_PIPELINE_ABORTED && !failure) {
        failure = error_of(raw, conn_);
      }
      if (PQstatus(conn_) != CONNECTION_OK) throw_connection_error(conn_);
    }
  }
  PGresult* sync = PQgetResult(conn_);
  const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
  PQclear(sync);
  if (!synced || PQexitPipelineMode(conn_) != 1) throw_connection_error(conn_);
  if (failure) {
    try {
      exec("ROLLBACK");
    } catch (const PgError&) {
    }
    throw *failure;
  }
  return results;
}

void PgConnection::exec_script(const std::string& sql) {
  PGresult* raw = PQexec(conn_, sql.c_str());
  if (!raw) throw_connection_error(conn_);
  PgResult result(raw);
  auto status = PQresultStatus(raw);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw PgError(field(raw, PG_DIAG_SQLSTATE), field(raw, PG_DIAG_MESSAGE_PRIMARY), field(raw, PG_DIAG_MESSAGE_DETAIL),
                  field(raw, PG_DIAG_MESSAGE_HINT));
  }
}

PgPool::PgPool(std::string conninfo, size_t size) : conninfo_(std::move(conninfo)) {
  // The first connection proves the database is reachable; the rest open on demand.
  idle_.push_back(std::make_unique<PgConnection>(conninfo_));
  for (size_t i = 1; i < size; ++i) idle_.push_back(nullptr);
}

PgPool::Lease PgPool::acquire() {
  std::unique_ptr<PgConnection> conn;
  {
    std::unique_lock lock(mutex_);
    if (waiters_.empty() && !idle_.empty()) {
      conn = std::move(idle_.back());
      idle_.pop_back();
    } else {
      Waiter me;
      waiters_.push_back(&me);
      me.served.wait(lock, [&] { return me.done; });
      conn = std::move(me.conn);
    }
  }
  try {
    // A connection that was lost (or left mid-pipeline by one) is replaced by a new one.
    if (!conn || !conn->healthy()) conn = std::make_unique<PgConnection>(conninfo_);
  } catch (...) {
    give_back(nullptr);
    throw;
  }
  return Lease(*this, std::move(conn));
}

void PgPool::give_back(std::unique_ptr<PgConnection> conn) {
  if (conn && conn->carried_large_message()) conn.reset();  // reopened on demand, with small buffers
  std::lock_guard lock(mutex_);
  if (waiters_.empty()) {
    idle_.push_back(std::move(conn));
    return;
  }
  // Handed over under the lock: the waiter cannot wake (and leave with its Waiter) before it is done.
  Waiter* next = waiters_.front();
  waiters_.pop_front();
  next->conn = std::move(conn);
  next->done = true;
  next->served.notify_one();
}

}  // namespace vantory::cloud
