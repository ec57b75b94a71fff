#pragma once
// Reading columns by storage class. Strict readers fail the whole read with
// the store's column-type error when a value is NULL where none is allowed or
// of another class; lenient readers give none instead.
#include <cstdint>
#include <optional>
#include <string>

#include "store/db.h"

namespace vantory::commands {

std::string strict_text(const db::Statement& stmt, int index);
std::optional<std::string> strict_opt_text(const db::Statement& stmt, int index);
int64_t strict_int(const db::Statement& stmt, int index);
std::optional<int64_t> strict_opt_int(const db::Statement& stmt, int index);
// A real or an integer, as a real; NULL fails.
double strict_real(const db::Statement& stmt, int index);
// A real, an integer or NULL.
std::optional<double> strict_opt_real(const db::Statement& stmt, int index);

std::optional<std::string> lenient_text(const db::Statement& stmt, int index);
std::optional<int64_t> lenient_int(const db::Statement& stmt, int index);
// A real or an integer as a real; anything else none.
std::optional<double> lenient_real(const db::Statement& stmt, int index);

}  // namespace vantory::commands
