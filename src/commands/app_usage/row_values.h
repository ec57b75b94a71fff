#pragma once
// Reading result columns the way the application-usage records want them.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/db.h"

namespace vantory::commands::app_usage {

// Text that must be there: a column holding anything else fails the whole
// read with the database error "Invalid column type {type} at index: {i}, name: {name}".
std::string required_text(const db::Statement& row, int index);
// Text or NULL (null); anything else fails the read like required_text.
nlohmann::json text_or_null_strict(const db::Statement& row, int index);
// An integer, or 0 for NULL; anything else fails the read like required_text.
int64_t integer_or_null_as_zero(const db::Statement& row, int index);
// NULL, or any value that is not an integer, reads as 0.
int64_t integer_or_zero(const db::Statement& row, int index);
// A text column as a JSON string, or null when NULL.
nlohmann::json text_or_null(const db::Statement& row, int index);
// A number as JSON, null when NULL or not finite.
nlohmann::json number_or_null(const db::Statement& row, int index);
// A text value's characters (valid while the row is); empty for NULL.
std::string_view text_of(sqlite3_value* value);
// A JSON number for an optional double: null when absent or not finite.
nlohmann::json finite_or_null(std::optional<double> value);

}  // namespace vantory::commands::app_usage
