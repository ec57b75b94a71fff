/*
 * Wraps SQLite handles in owning types and turns failures into AppError::database exceptions
 * carrying SQLite's own text. A Connection prepares a Statement, the caller binds parameters and
 * steps through rows, and each destructor releases its handle. Statement also keeps the
 * connection's raw handle, to read error messages and change counts from it. Transaction brackets
 * a run of work on a Connection and rolls it back unless commit() succeeded.
 */
#include "store/db.h"

#include <fmt/format.h>

namespace vantory::db {

// Call this straight after the failing call: the handle keeps only the latest error, so another
// SQLite call in between could replace the message. A null handle falls back to the text for
// `code`.
void throw_error(sqlite3* handle, int code) {
  const char* message = handle ? sqlite3_errmsg(handle) : nullptr;
  // sqlite3_errmsg falls back to the code's description when there is no message.
  throw AppError::database(message && *message ? message : sqlite3_errstr(code));
}

// The header's move constructor runs through here too, with both members still null, so there is
// nothing to finalize then. The source is left null, which keeps its destructor from finalizing
// the same statement twice.
Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_) sqlite3_finalize(stmt_);
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

namespace {
void check_bind(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) throw_error(db, rc);
}
}  // namespace

void Statement::bind(int index, std::nullptr_t) { check_bind(db_, sqlite3_bind_null(stmt_, index)); }
void Statement::bind(int index, int64_t value) { check_bind(db_, sqlite3_bind_int64(stmt_, index, value)); }
void Statement::bind(int index, double value) { check_bind(db_, sqlite3_bind_double(stmt_, index, value)); }
void Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the viewed text may go away before step().
  // The length is passed because a view need not end in NUL.
  check_bind(db_, sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

int Statement::parameter_index(std::string_view name) const {
  std::string key(name);
  int index = sqlite3_bind_parameter_index(stmt_, key.c_str());
  // Parameter indexes start at 1, so 0 can only mean that the name is not in the statement. The
  // name must include its prefix character.
  if (index == 0) throw AppError::database(fmt::format("Invalid parameter name: {}", name));
  return index;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw_error(db_, rc);
}

int64_t Statement::exec() {
  while (step()) {
  }
  // Only INSERT, UPDATE and DELETE set this count; after any other statement it still holds the
  // number from an earlier one.
  return sqlite3_changes64(db_);
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset keeps the bound values. Clearing them makes a parameter that is not bound again
  // read as NULL instead of the previous run's value.
  sqlite3_clear_bindings(stmt_);
}

int Statement::column_count() const { return sqlite3_column_count(stmt_); }
std::string Statement::column_name(int index) const {
  const char* name = sqlite3_column_name(stmt_, index);
  return name ? name : "";
}
bool Statement::is_null(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }
int Statement::column_type(int index) const { return sqlite3_column_type(stmt_, index); }
int64_t Statement::get_int64(int index) const { return sqlite3_column_int64(stmt_, index); }
double Statement::get_double(int index) const { return sqlite3_column_double(stmt_, index); }
std::string Statement::get_text(int index) const {
  const auto* text = sqlite3_column_text(stmt_, index);
  if (!text) return {};
  // The byte count is asked for after sqlite3_column_text, which may convert the value and so
  // change its size. Using the count keeps text with embedded NULs whole.
  return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, index))};
}
std::optional<std::string> Statement::get_opt_text(int index) const {
  // The null check comes before the read, since get_text would turn NULL into "" and a conversion
  // leaves the column's type undefined.
  if (is_null(index)) return std::nullopt;
  return get_text(index);
}
std::optional<int64_t> Statement::get_opt_int64(int index) const {
  if (is_null(index)) return std::nullopt;
  return get_int64(index);
}
std::optional<double> Statement::get_opt_double(int index) const {
  if (is_null(index)) return std::nullopt;
  return get_double(index);
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // sqlite3_close_v2 puts off the real close until the last statement is finalized, so a
    // Statement may outlive its Connection.
    if (db_) sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Connection::~Connection() {
  if (db_) sqlite3_close_v2(db_);
}

Connection Connection::open(const std::string& path, int flags) {
  sqlite3* handle = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. It holds the message and must
    // still be closed, so the text is copied out first.
    std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    if (handle) sqlite3_close_v2(handle);
    throw AppError::database(message);
  }
  sqlite3_extended_result_codes(handle, 0);
  return Connection(handle);
}

void Connection::exec(std::string_view sql) {
  std::string text(sql);
  char* error = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    // The message was allocated by SQLite and is freed once copied; freeing null does nothing.
    sqlite3_free(error);
    throw AppError::database(message);
  }
}

Statement Connection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
  if (rc != SQLITE_OK) throw_error(db_, rc);
  // Ownership is taken before the tail check, so the throw below still finalizes the statement.
  Statement result(db_, stmt);
  if (tail) {
    std::string_view rest(tail, sql.data() + sql.size() - tail);
    // "SELECT 1; " leaves only a blank and passes, while "SELECT 1; SELECT 2" leaves " SELECT 2"
    // and throws. A comment after the semicolon is refused as well.
    if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
      throw AppError::database("Multiple statements provided");
    }
  }
  return result;
}

bool Connection::table_exists(std::string_view table) {
  auto stmt = prepare("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1");
  stmt.bind(1, table);
  return stmt.step();
}

bool Connection::column_exists(std::string_view table, std::string_view column) {
  auto stmt = prepare("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
  stmt.bind_all(table, column);
  return stmt.step();
}

int64_t Connection::changes() const { return sqlite3_changes64(db_); }
int64_t Connection::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
// Autocommit is off between BEGIN and the COMMIT or ROLLBACK that ends it.
bool Connection::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

// If BEGIN throws, the object was never constructed, so its destructor does not run and no
// ROLLBACK is sent.
Transaction::Transaction(Connection& conn) : conn_(conn) { conn_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (!done_) {
    try {
      conn_.exec("ROLLBACK");
    } catch (...) {
      // The transaction may already have been rolled back by SQLite itself.
    }
  }
}

void Transaction::commit() {
  conn_.exec("COMMIT");
  // Set only after COMMIT went through: when it throws, done_ stays false and the destructor rolls
  // back.
  done_ = true;
}

std::string quote_identifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    // An inner quote is written twice: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace vantory::db
