#pragma once
// A thin RAII layer over SQLite. Failures throw AppError::Database with
// SQLite's own message, so a body can let them pass up unchanged.
//
// A Connection has no lock of its own: SQLite runs in multi-thread mode and the
// store keeps one mutex per connection (see store/slots.h).
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "app/app_error.h"

namespace vantory::db {

[[noreturn]] void throw_error(sqlite3* handle, int code);

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Statement(Statement&& other) noexcept { *this = std::move(other); }
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Binding, 1-based like SQLite.
  void bind(int index, std::nullptr_t);
  void bind(int index, int64_t value);
  void bind(int index, int value) { bind(index, static_cast<int64_t>(value)); }
  void bind(int index, uint32_t value) { bind(index, static_cast<int64_t>(value)); }
  void bind(int index, bool value) { bind(index, static_cast<int64_t>(value ? 1 : 0)); }
  void bind(int index, double value);
  void bind(int index, std::string_view value);
  void bind(int index, const std::string& value) { bind(index, std::string_view(value)); }
  void bind(int index, const char* value) { bind(index, std::string_view(value)); }
  template <typename T>
  void bind(int index, const std::optional<T>& value) {
    if (value)
      bind(index, *value);
    else
      bind(index, nullptr);
  }
  // Binds every argument in order, starting at parameter 1.
  template <typename... Args>
  Statement& bind_all(const Args&... args) {
    int index = 0;
    (bind(++index, args), ...);
    return *this;
  }
  // Binds by name (":name", "@name" or "$name"); fails with "Invalid parameter name: {}".
  template <typename T>
  void bind_named(std::string_view name, const T& value) {
    bind(parameter_index(name), value);
  }
  int parameter_index(std::string_view name) const;

  // Steps once: true when a row is ready, false when done.
  bool step();
  // Runs to completion; returns sqlite3_changes of the connection.
  int64_t exec();
  void reset();

  // Columns, 0-based.
  int column_count() const;
  std::string column_name(int index) const;
  bool is_null(int index) const;
  int64_t get_int64(int index) const;
  double get_double(int index) const;
  std::string get_text(int index) const;  // NULL reads as ""
  std::optional<std::string> get_opt_text(int index) const;
  std::optional<int64_t> get_opt_int64(int index) const;
  std::optional<double> get_opt_double(int index) const;
  bool get_bool(int index) const { return get_int64(index) != 0; }
  int column_type(int index) const;

  sqlite3_stmt* raw() const { return stmt_; }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

class Connection {
 public:
  Connection() = default;
  explicit Connection(sqlite3* handle) : db_(handle) {}
  Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Opens with the given sqlite3_open_v2 flags; throws on failure.
  static Connection open(const std::string& path, int flags);

  // Runs one or more statements with no parameters and no rows.
  void exec(std::string_view sql);
  Statement prepare(std::string_view sql);
  // Prepare, bind, run to completion; returns the changed row count.
  template <typename... Args>
  int64_t execute(std::string_view sql, const Args&... args) {
    auto stmt = prepare(sql);
    stmt.bind_all(args...);
    return stmt.exec();
  }
  // A single value of the first row; throws "Query returned no rows" when empty.
  template <typename... Args>
  int64_t query_int64(std::string_view sql, const Args&... args) {
    auto stmt = prepare(sql);
    stmt.bind_all(args...);
    if (!stmt.step()) throw AppError::database("Query returned no rows");
    return stmt.get_int64(0);
  }
  template <typename... Args>
  std::optional<std::string> query_opt_text(std::string_view sql, const Args&... args) {
    auto stmt = prepare(sql);
    stmt.bind_all(args...);
    if (!stmt.step()) return std::nullopt;
    return stmt.get_opt_text(0);
  }

  bool table_exists(std::string_view table);
  bool column_exists(std::string_view table, std::string_view column);

  int64_t changes() const;
  int64_t last_insert_rowid() const;
  bool in_transaction() const;
  sqlite3* raw() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }

 private:
  sqlite3* db_ = nullptr;
};

// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless committed.
// Every transaction takes the write lock up front, waiting out the busy
// timeout while another connection (a vantory-host beside the app) writes: a
// deferred one would read first, and SQLite refuses the later upgrade of that
// read to a write at once, with "database is locked", whatever the timeout.
class Transaction {
 public:
  explicit Transaction(Connection& conn);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void commit();

 private:
  Connection& conn_;
  bool done_ = false;
};

// Quotes an identifier for SQL text: "name" with inner quotes doubled.
std::string quote_identifier(std::string_view name);

}  // namespace vantory::db
