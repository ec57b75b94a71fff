#pragma once
// Reading struct arguments ("records") the way the JSON reader reads them:
// an object whose members are visited in ascending byte order of their names
// (other names skipped), or an array of every member's value in declared
// order. A failure is one message in the reader's own words; a body that
// reads a record argument turns it into ArgumentError{key, message}.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantory::ipc {

struct RecordError {
  std::string message;
};

// One member of a record. `read` receives the member's value, null included
// (an optional member takes null as no value); it throws RecordError.
struct RecordMember {
  std::string_view name;
  bool required;
  std::function<void(const nlohmann::json&)> read;
};

// Reads `value` as the record named `record` ("struct {record}" in the texts).
// Anything but an object or an array: "invalid type: …, expected struct {record}".
// A required member not met: "missing field `{name}`". An array of the wrong
// length: "invalid length {n}, expected struct {record} with {m} elements" or
// "invalid length {n}, expected fewer elements in array".
void read_record(const nlohmann::json& value, std::string_view record, std::span<const RecordMember> members);

// Member value readers. Required ones refuse null; optional ones give nullopt.
std::string read_string(const nlohmann::json& v);
std::optional<std::string> read_opt_string(const nlohmann::json& v);
bool read_bool(const nlohmann::json& v);
std::optional<bool> read_opt_bool(const nlohmann::json& v);
// Integers only (no fraction, no exponent), within the 32-bit signed range.
std::optional<int32_t> read_opt_i32(const nlohmann::json& v);
// Any number; an integer becomes the nearest double.
std::optional<double> read_opt_f64(const nlohmann::json& v);

}  // namespace vantory::ipc
