/*
 * Reads SQLite values under two policies: the strict readers check the stored type and throw a
 * database error on a mismatch, while the lenient ones fall back to 0 or null. Types are checked
 * before a value is fetched, because SQLite may convert it on fetching.
 */
#include "commands/app_usage/row_values.h"

#include <fmt/format.h>

#include <cmath>

namespace vantory::commands::app_usage {
namespace {

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_BLOB: return "Blob";
    case SQLITE_NULL: return "Null";
    default: return "Text";
  }
}

[[noreturn]] void invalid_column_type(const db::Statement& row, int index) {
  throw AppError::database(fmt::format("Invalid column type {} at index: {}, name: {}",
                                       type_name(row.column_type(index)), index, row.column_name(index)));
}

}  // namespace

std::string required_text(const db::Statement& row, int index) {
  if (row.column_type(index) != SQLITE_TEXT) invalid_column_type(row, index);
  return row.get_text(index);
}

nlohmann::json text_or_null_strict(const db::Statement& row, int index) {
  int type = row.column_type(index);
  if (type == SQLITE_NULL) return nullptr;
  if (type != SQLITE_TEXT) invalid_column_type(row, index);
  return row.get_text(index);
}

int64_t integer_or_null_as_zero(const db::Statement& row, int index) {
  int type = row.column_type(index);
  if (type == SQLITE_NULL) return 0;
  if (type != SQLITE_INTEGER) invalid_column_type(row, index);
  return row.get_int64(index);
}

// The stored type decides, not the look of the value: a real 2.0 and the text "7" both give 0.
int64_t integer_or_zero(const db::Statement& row, int index) {
  return row.column_type(index) == SQLITE_INTEGER ? row.get_int64(index) : 0;
}

// Only NULL is singled out; the type is not checked, unlike in text_or_null_strict.
nlohmann::json text_or_null(const db::Statement& row, int index) {
  if (row.is_null(index)) return nullptr;
  return row.get_text(index);
}

nlohmann::json number_or_null(const db::Statement& row, int index) {
  if (row.is_null(index)) return nullptr;
  return finite_or_null(row.get_double(index));
}

// JSON has no form for NaN or infinity, so they become null.
nlohmann::json finite_or_null(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return nullptr;
  return *value;
}

std::string_view text_of(sqlite3_value* value) {
  const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
  // The size is asked after the text, since fetching the text may convert the value and change its
  // byte count.
  return {data ? data : "", static_cast<size_t>(sqlite3_value_bytes(value))};
}

}  // namespace vantory::commands::app_usage
