/*
 * Maps a JSON value onto a caller's members through a table of named callbacks. read_record
 * matches each value to a member, by name or by position, and that member's callback checks and
 * stores it; the typed readers below are made to be called from there. The first problem throws
 * RecordError, so whatever earlier callbacks stored stays stored.
 */
#include "ipc/record_reader.h"

#include <fmt/format.h>

#include <limits>
#include <vector>

#include "ipc/args.h"

namespace vantory::ipc {

using nlohmann::json;

void read_record(const json& value, std::string_view record, std::span<const RecordMember> members) {
  if (value.is_array()) {
    // Element i goes to member i; too few or too many values fail.
    for (size_t i = 0; i < members.size(); ++i) {
      // With 3 members and 2 values, i = 2 fails as "invalid length 2", after callbacks 0 and 1
      // have already run.
      if (i >= value.size()) {
        throw RecordError{
            fmt::format("invalid length {}, expected struct {} with {} elements", i, record, members.size())};
      }
      members[i].read(value[i]);
    }
    // Checked after the reads, so a bad element is reported ahead of a surplus one.
    if (value.size() > members.size()) {
      throw RecordError{fmt::format("invalid length {}, expected fewer elements in array", value.size())};
    }
    return;
  }
  if (!value.is_object()) throw RecordError{invalid_type_message(value, fmt::format("struct {}", record))};

  // The object keeps its members sorted by name, so this visits them in byte order.
  std::vector<bool> seen(members.size(), false);
  for (const auto& [name, member_value] : value.items()) {
    for (size_t i = 0; i < members.size(); ++i) {
      // A name that matches no member falls out of the inner loop without an error.
      if (members[i].name != name) continue;
      members[i].read(member_value);
      seen[i] = true;
      break;
    }
  }
  // Runs last, so a wrong type wins over a missing field, and the first missing member in declared
  // order is named. A member given as null counts as seen; refusing null is its callback's job.
  for (size_t i = 0; i < members.size(); ++i) {
    if (members[i].required && !seen[i]) throw RecordError{fmt::format("missing field `{}`", members[i].name)};
  }
}

std::string read_string(const json& v) {
  if (!v.is_string()) throw RecordError{invalid_type_message(v, "a string")};
  return v.get<std::string>();
}

std::optional<std::string> read_opt_string(const json& v) {
  if (v.is_null()) return std::nullopt;
  return read_string(v);
}

bool read_bool(const json& v) {
  if (!v.is_boolean()) throw RecordError{invalid_type_message(v, "a boolean")};
  return v.get<bool>();
}

std::optional<bool> read_opt_bool(const json& v) {
  if (v.is_null()) return std::nullopt;
  return read_bool(v);
}

std::optional<int32_t> read_opt_i32(const json& v) {
  if (v.is_null()) return std::nullopt;
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  // Must come before the signed case: is_number_integer() is true for unsigned values too, and
  // 18446744073709551615 read as int64_t would become -1 and pass the range check.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(hi)) {
      throw RecordError{fmt::format("invalid value: integer `{}`, expected i32", v.get<uint64_t>())};
    }
    return static_cast<int32_t>(v.get<uint64_t>());
  }
  if (v.is_number_integer()) {
    int64_t n = v.get<int64_t>();
    if (n < lo || n > hi) throw RecordError{fmt::format("invalid value: integer `{}`, expected i32", n)};
    return static_cast<int32_t>(n);
  }
  throw RecordError{invalid_type_message(v, "i32")};
}

std::optional<double> read_opt_f64(const json& v) {
  if (v.is_null()) return std::nullopt;
  if (!v.is_number()) throw RecordError{invalid_type_message(v, "f64")};
  return v.get<double>();
}

}  // namespace vantory::ipc
