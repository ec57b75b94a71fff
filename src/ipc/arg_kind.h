#pragma once
// The kinds of command arguments, as the command table declares them.
#include <string_view>

namespace vantory::ipc {

enum class ArgKind {
  Text,              // string, required
  OptText,           // string, absent when missing or null
  Int,               // signed 64-bit, required
  OptInt,            // signed 64-bit, optional
  OptUint32,         // 0 ..= 4,294,967,295, optional
  Uint64,            // 0 ..= 18,446,744,073,709,551,615, required
  OptNumber,         // any number as a double, optional
  Float32,           // any number as a float, required
  Bool,              // true/false, required
  OptBool,           // true/false, optional
  TextList,          // array of strings, required
  AnyJson,           // any JSON value, null included; only a missing key fails
  OptJson,           // any JSON value, optional (absent when missing or null)
  JsonList,          // array of any JSON values, required
  Record,            // an object the body reads by the record's own rules, required
  NotificationType,  // "info" | "success" | "warning" | "error" | "progress"
};

struct ArgSpec {
  std::string_view key;
  ArgKind kind;
  std::string_view record = {};  // the record's name, for Record kinds
};

constexpr bool is_optional(ArgKind kind) {
  return kind == ArgKind::OptText || kind == ArgKind::OptInt || kind == ArgKind::OptUint32 ||
         kind == ArgKind::OptNumber || kind == ArgKind::OptBool || kind == ArgKind::OptJson;
}

}  // namespace vantory::ipc
