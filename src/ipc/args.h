#pragma once
// The arguments of one call, read once by the dispatcher in declared order.
// Bodies look them up by key; asking for a key the command does not declare,
// or with the wrong accessor, is a programming error (std::logic_error).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "ipc/arg_kind.h"

namespace vantory::ipc {

// An argument that failed to read. The dispatcher answers it as
// "invalid args `{key}` for command `{name}`: {message}". Record readers in
// bodies throw it too, so a bad record is answered in the same frame.
struct ArgumentError {
  std::string key;
  std::string message;
};

using ArgValue = std::variant<std::monostate, std::string, int64_t, uint64_t, double, bool, std::vector<std::string>,
                              nlohmann::json>;

class Args {
 public:
  Args() = default;
  Args(std::span<const ArgSpec> specs, std::vector<ArgValue> values) : specs_(specs), values_(std::move(values)) {}

  const std::string& text(std::string_view key) const;
  std::optional<std::string> opt_text(std::string_view key) const;
  int64_t integer(std::string_view key) const;
  std::optional<int64_t> opt_integer(std::string_view key) const;
  std::optional<uint32_t> opt_uint32(std::string_view key) const;
  uint64_t uint64(std::string_view key) const;
  std::optional<double> opt_number(std::string_view key) const;
  float float32(std::string_view key) const;
  bool boolean(std::string_view key) const;
  std::optional<bool> opt_boolean(std::string_view key) const;
  const std::vector<std::string>& texts(std::string_view key) const;
  // AnyJson, JsonList and Record values.
  const nlohmann::json& json(std::string_view key) const;
  // An OptJson value, or nullptr when absent.
  const nlohmann::json* opt_json(std::string_view key) const;

 private:
  const ArgValue& value(std::string_view key) const;
  std::span<const ArgSpec> specs_;
  std::vector<ArgValue> values_;
};

// Reads one argument object by the declared specs; on the first failing key
// returns it in `error`. `bytes_payload` marks a raw byte body, which fails
// every key, optional or not.
bool read_args(std::string_view command, std::span<const ArgSpec> specs, const nlohmann::json& payload,
               bool bytes_payload, Args& out, ArgumentError& error);

// The JSON reader's wording for a value of the wrong type, e.g.
// "invalid type: null, expected a string".
std::string invalid_type_message(const nlohmann::json& value, std::string_view expected);

}  // namespace vantory::ipc
