/*
 * Turns one call's JSON payload into typed values and hands them to command bodies by key.
 * read_args walks the declared specs in order, lets convert check and store each present value,
 * and stops at the first failure with the key and message to answer. On success Args holds the
 * values in a vector parallel to the specs, which its accessors search by key. Bad input comes
 * back as an ArgumentError, while a body that asks for an undeclared key or the wrong type gets
 * std::logic_error.
 */
#include "ipc/args.h"

#include <fmt/format.h>

#include <limits>

namespace vantory::ipc {
namespace {

using nlohmann::json;

// Floats and strings go through dump to keep their JSON spelling, so 1.0 keeps its .0 and text
// comes quoted and escaped.
std::string describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return fmt::format("boolean `{}`", value.get<bool>());
    case json::value_t::number_integer: return fmt::format("integer `{}`", value.get<int64_t>());
    case json::value_t::number_unsigned: return fmt::format("integer `{}`", value.get<uint64_t>());
    case json::value_t::number_float: return fmt::format("floating point `{}`", value.dump());
    case json::value_t::string: return fmt::format("string {}", value.dump());
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

std::string invalid_value(const json& value, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", describe(value), expected);
}

// Converts one present value to its kind; returns false with `message` on failure.
bool convert(const json& v, const ArgSpec& spec, ArgValue& out, std::string& message) {
  switch (spec.kind) {
    case ArgKind::Text:
    case ArgKind::OptText:
      // The comma expression stores the message and then yields false; out keeps its old value.
      // The failing branches below work the same way.
      if (!v.is_string()) return message = invalid_type_message(v, "a string"), false;
      out = v.get<std::string>();
      return true;
    case ArgKind::Int:
    case ArgKind::OptInt:
      if (v.is_number_integer()) {
        out = v.get<int64_t>();
        return true;
      }
      if (v.is_number_unsigned()) return message = invalid_value(v, "i64"), false;
      return message = invalid_type_message(v, "i64"), false;
    case ArgKind::OptUint32:
      if (v.is_number_unsigned() || v.is_number_integer()) {
        // The sign is tested before the unsigned read, because -1 read as uint64_t would wrap to a
        // huge number.
        if (v.is_number_integer() && v.get<int64_t>() < 0) return message = invalid_value(v, "u32"), false;
        uint64_t n = v.get<uint64_t>();
        if (n > std::numeric_limits<uint32_t>::max()) return message = invalid_value(v, "u32"), false;
        // ArgValue has no 32-bit alternative, so the checked value travels as int64_t and
        // opt_uint32 narrows it back without loss.
        out = static_cast<int64_t>(n);
        return true;
      }
      return message = invalid_type_message(v, "u32"), false;
    case ArgKind::Uint64:
      if (v.is_number_unsigned() || (v.is_number_integer() && v.get<int64_t>() >= 0)) {
        out = v.get<uint64_t>();
        return true;
      }
      if (v.is_number_integer()) return message = invalid_value(v, "u64"), false;
      return message = invalid_type_message(v, "u64"), false;
    case ArgKind::OptNumber:
    case ArgKind::Float32:
      // Whole numbers pass too, so 5 arrives as 5.0. Float32 differs only in its message here and
      // is narrowed later by float32().
      if (!v.is_number())
        return message = invalid_type_message(v, spec.kind == ArgKind::Float32 ? "f32" : "f64"), false;
      out = v.get<double>();
      return true;
    case ArgKind::Bool:
    case ArgKind::OptBool:
      if (!v.is_boolean()) return message = invalid_type_message(v, "a boolean"), false;
      out = v.get<bool>();
      return true;
    case ArgKind::TextList: {
      if (!v.is_array()) return message = invalid_type_message(v, "a sequence"), false;
      std::vector<std::string> items;
      items.reserve(v.size());
      for (const auto& item : v) {
        // One bad item fails the whole list, and the message describes that item alone: ["a", 3]
        // is answered as an integer where a string was expected.
        if (!item.is_string()) return message = invalid_type_message(item, "a string"), false;
        items.push_back(item.get<std::string>());
      }
      out = std::move(items);
      return true;
    }
    case ArgKind::AnyJson:
    // For AnyJson a null is kept as a JSON null, which is distinct from the monostate of an absent
    // OptJson.
    case ArgKind::OptJson: out = v; return true;
    case ArgKind::JsonList:
      if (!v.is_array()) return message = invalid_type_message(v, "a sequence"), false;
      out = v;
      return true;
    case ArgKind::Record:
      // A struct argument may also come as the array of its members' values.
      if (!v.is_object() && !v.is_array())
        return message = invalid_type_message(v, fmt::format("struct {}", spec.record)), false;
      out = v;
      return true;
    case ArgKind::NotificationType: {
      static constexpr std::string_view names[] = {"info", "success", "warning", "error", "progress"};
      if (!v.is_string()) return message = invalid_type_message(v, "string or map"), false;
      const auto& s = v.get_ref<const std::string&>();
      for (auto name : names) {
        if (s == name) {
          out = s;
          return true;
        }
      }
      message =
          fmt::format("unknown variant `{}`, expected one of `info`, `success`, `warning`, `error`, `progress`", s);
      return false;
    }
  }
  message = "unsupported argument kind";
  return false;
}

}  // namespace

std::string invalid_type_message(const json& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe(value), expected);
}

bool read_args(std::string_view command, std::span<const ArgSpec> specs, const json& payload, bool bytes_payload,
               Args& out, ArgumentError& error) {
  std::vector<ArgValue> values;
  values.reserve(specs.size());
  for (const auto& spec : specs) {
    // The test sits inside the loop, so a command that declares no arguments accepts a bytes
    // payload.
    if (bytes_payload) {
      error = {std::string(spec.key),
               fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command,
                           spec.key)};
      return false;
    }
    const json* found = nullptr;
    // A payload that is not an object leaves found null, so it reads like an empty object.
    if (payload.is_object()) {
      auto it = payload.find(spec.key);
      if (it != payload.end()) found = &*it;
    }
    // Null counts as missing for optional kinds only; for a required Text it goes on to convert
    // and fails as "invalid type: null, expected a string".
    bool missing = found == nullptr || (found->is_null() && is_optional(spec.kind));
    if (missing) {
      if (is_optional(spec.kind)) {
        values.emplace_back(std::monostate{});
        continue;
      }
      error = {std::string(spec.key), fmt::format("command {} missing required key {}", command, spec.key)};
      return false;
    }
    ArgValue value;
    std::string message;
    if (!convert(*found, spec, value, message)) {
      error = {std::string(spec.key), std::move(message)};
      return false;
    }
    values.push_back(std::move(value));
  }
  // out is assigned only when every key has been read. Args keeps a span, so the spec array must
  // outlive it.
  out = Args(specs, std::move(values));
  return true;
}

// Searches in declared order; a default-built Args has no specs, so every key throws.
const ArgValue& Args::value(std::string_view key) const {
  for (size_t i = 0; i < specs_.size(); ++i) {
    if (specs_[i].key == key) return values_[i];
  }
  throw std::logic_error(fmt::format("argument {} is not declared", key));
}

namespace {
template <typename T>
const T& must(const ArgValue& v, std::string_view key) {
  // get_if matches the exact alternative without converting, so integer() on a Uint64 argument
  // throws, as does text() on an absent OptText.
  if (const T* p = std::get_if<T>(&v)) return *p;
  throw std::logic_error(fmt::format("argument {} read with the wrong kind", key));
}
template <typename T>
std::optional<T> maybe(const ArgValue& v, std::string_view key) {
  if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
  return must<T>(v, key);
}
}  // namespace

const std::string& Args::text(std::string_view key) const { return must<std::string>(value(key), key); }
std::optional<std::string> Args::opt_text(std::string_view key) const { return maybe<std::string>(value(key), key); }
int64_t Args::integer(std::string_view key) const { return must<int64_t>(value(key), key); }
std::optional<int64_t> Args::opt_integer(std::string_view key) const { return maybe<int64_t>(value(key), key); }
std::optional<uint32_t> Args::opt_uint32(std::string_view key) const {
  auto v = maybe<int64_t>(value(key), key);
  if (!v) return std::nullopt;
  return static_cast<uint32_t>(*v);
}
uint64_t Args::uint64(std::string_view key) const { return must<uint64_t>(value(key), key); }
std::optional<double> Args::opt_number(std::string_view key) const { return maybe<double>(value(key), key); }
float Args::float32(std::string_view key) const { return static_cast<float>(must<double>(value(key), key)); }
bool Args::boolean(std::string_view key) const { return must<bool>(value(key), key); }
std::optional<bool> Args::opt_boolean(std::string_view key) const { return maybe<bool>(value(key), key); }
const std::vector<std::string>& Args::texts(std::string_view key) const {
  return must<std::vector<std::string>>(value(key), key);
}
// Inside the body the name json means this member function, hence the full nlohmann::json.
const json& Args::json(std::string_view key) const { return must<nlohmann::json>(value(key), key); }

// Null and a missing key both give nullptr. The pointer looks into this Args and dies with it.
const json* Args::opt_json(std::string_view key) const {
  const ArgValue& v = value(key);
  if (std::holds_alternative<std::monostate>(v)) return nullptr;
  return &must<nlohmann::json>(v, key);
}

}  // namespace vantory::ipc
