/*
 * Reads single columns of a SQLite row after testing the storage class the value really has. The
 * test comes first because SQLite converts on request instead of failing: the text "abc" asked for
 * as an integer would come back as 0.
 */
#include "commands/column_rules.h"

#include <fmt/format.h>

namespace vantory::commands {
namespace {

// Being noreturn, this lets the strict readers test and then fetch without an else branch. The
// message carries both index and column name, so a failed read can be traced to its query.
[[noreturn]] void column_type_error(const db::Statement& stmt, int index) {
  throw AppError::database(fmt::format("Invalid column type at index {}, name: {}", index, stmt.column_name(index)));
}

// Integers count as numbers here, so a stored 3 reads as 3.0.
bool is_number(int type) { return type == SQLITE_INTEGER || type == SQLITE_FLOAT; }

}  // namespace

std::string strict_text(const db::Statement& stmt, int index) {
  if (stmt.column_type(index) != SQLITE_TEXT) column_type_error(stmt, index);
  return stmt.get_text(index);
}

std::optional<std::string> strict_opt_text(const db::Statement& stmt, int index) {
  // Only NULL becomes none; a value of the wrong class still throws through strict_text.
  if (stmt.is_null(index)) return std::nullopt;
  return strict_text(stmt, index);
}

int64_t strict_int(const db::Statement& stmt, int index) {
  // A real is refused even when it is whole: 3.0 fails here rather than being cut to 3.
  if (stmt.column_type(index) != SQLITE_INTEGER) column_type_error(stmt, index);
  return stmt.get_int64(index);
}

std::optional<int64_t> strict_opt_int(const db::Statement& stmt, int index) {
  if (stmt.is_null(index)) return std::nullopt;
  return strict_int(stmt, index);
}

double strict_real(const db::Statement& stmt, int index) {
  if (!is_number(stmt.column_type(index))) column_type_error(stmt, index);
  return stmt.get_double(index);
}

std::optional<double> strict_opt_real(const db::Statement& stmt, int index) {
  if (stmt.is_null(index)) return std::nullopt;
  return strict_real(stmt, index);
}

std::optional<std::string> lenient_text(const db::Statement& stmt, int index) {
  if (stmt.column_type(index) != SQLITE_TEXT) return std::nullopt;
  return stmt.get_text(index);
}

std::optional<int64_t> lenient_int(const db::Statement& stmt, int index) {
  if (stmt.column_type(index) != SQLITE_INTEGER) return std::nullopt;
  return stmt.get_int64(index);
}

std::optional<double> lenient_real(const db::Statement& stmt, int index) {
  if (!is_number(stmt.column_type(index))) return std::nullopt;
  return stmt.get_double(index);
}

}  // namespace vantory::commands
