/*
 * Converts loosely typed JSON values into text, flags, integers, reals or JSON text, and builds
 * the row and profile readers on those converters. A reader first picks the value, through
 * field_of for a single row or profile_source for a row backed by its settings object, then hands
 * it to one converter. A value the converter cannot use comes out as an empty optional, which some
 * readers replace with a fallback and the requiring ones turn into an exception. No call leaves
 * state behind for the next, apart from two constants built on first use: an empty object and a C
 * numeric locale.
 */
#include "commands/sync/cloud_fields.h"

#include <fmt/format.h>
#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <limits>

#include "app/app_error.h"
#include "store/white_space.h"

namespace vantory::commands::sync {
namespace {

using nlohmann::json;

// The field's value, or nullptr when it is missing or null.
const json* field_of(const json& row, std::string_view field) {
  // A row that is not an object reads as one without fields, so a requiring reader reports the
  // missing field.
  if (!row.is_object()) return nullptr;
  auto it = row.find(field);
  if (it == row.end() || it->is_null()) return nullptr;
  // Points into the row itself, so it holds only while the caller's JSON lives unchanged.
  return &*it;
}

// The first of the two sources that holds a non-null value.
const json* profile_source(const json& row, const json& settings, std::string_view field) {
  // False, 0 and an empty string are non-null too, so they also keep the settings value out.
  if (const json* value = field_of(row, field)) return value;
  return field_of(settings, field);
}

// Changes only the bytes A to Z, whatever the process locale; the bytes of a multi-byte UTF-8
// character stay as they are.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Compares the byte directly, because std::isdigit is undefined for a negative char, which a
// non-ASCII byte is where char is signed.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// [+-]? digits+ and nothing else, within int64.
std::optional<int64_t> parse_whole_integer(std::string_view text) {
  std::string_view digits = text;
  // One sign at most is taken off; in "+-5" the '-' remains and fails the digit check.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  // Stops "" and a lone sign, and so guarantees that text.front() below has a character to read.
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (!is_digit(c)) return std::nullopt;
  }
  // from_chars takes a leading '-' but not '+'.
  std::string_view parsed = text.front() == '+' ? digits : text;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(parsed.data(), parsed.data() + parsed.size(), value);
  // Overflow ends here instead of wrapping: "9223372036854775807" is read, "9223372036854775808"
  // is absent.
  if (ec != std::errc() || end != parsed.data() + parsed.size()) return std::nullopt;
  return value;
}

// [+-]? then "inf", "infinity" or "nan" in any letter case, or digits with an
// optional point (at least one digit on either side) and an optional exponent.
std::optional<double> parse_whole_real(std::string_view text) {
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    // The sign is kept apart and applied at the end: "-1.5e2" is scanned as "1.5e2", read as 150
    // and returned as -150.
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  std::string word = ascii_lower(body);
  if (word == "inf" || word == "infinity") {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (word == "nan") return std::numeric_limits<double>::quiet_NaN();

  // The scan walks i over the body and counts the digits on each side of the point, so that ".5"
  // and "5." pass while "." does not.
  size_t i = 0;
  size_t int_digits = 0;
  size_t frac_digits = 0;
  while (i < body.size() && is_digit(body[i])) ++i, ++int_digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && is_digit(body[i])) ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < body.size() && is_digit(body[i])) ++i, ++exp_digits;
    // An exponent mark needs digits after it: "1e" and "1e+" are absent, although strtod alone
    // would read the 1 and stop.
    if (exp_digits == 0) return std::nullopt;
  }
  // Anything left over rejects the whole text, so "0x10" (stopped at the x) and "1.5 " are absent.
  if (i != body.size()) return std::nullopt;

  // The grammar is checked above (no hex forms, no white space), so strtod in
  // the C locale reads exactly this text; it overflows to infinity and
  // underflows to zero. The process locale may write a decimal comma.
  static const locale_t c_numeric = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  // A string_view need not end in a null character, which strtod_l relies on, hence the copy.
  std::string whole(body);
  double value = strtod_l(whole.c_str(), nullptr, c_numeric);
  return negative ? -value : value;
}

}  // namespace

// --- one value ------------------------------------------------------------------
std::optional<std::string> text_value(const json& value) {
  switch (value.type()) {
    case json::value_t::string: {
      // The view points into the value's own string; it is copied before it is returned.
      std::string_view trimmed = store::trim_white_space(value.get_ref<const std::string&>());
      if (trimmed.empty()) return std::nullopt;
      return std::string(trimmed);
    }
    case json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case json::value_t::number_integer: return std::to_string(value.get<int64_t>());
    // The JSON parser stores non-negative integers as unsigned, so an ordinary id such as 42
    // arrives here rather than in the signed case.
    case json::value_t::number_unsigned: return std::to_string(value.get<uint64_t>());
    // A float keeps its fraction mark: 7.0 becomes "7.0", which does not match an id written "7".
    case json::value_t::number_float: return value.dump();
    default: return std::nullopt;
  }
}

std::optional<bool> flag_value(const json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer() || value.is_number_unsigned()) {
    // Goes through int_value for its range check, so an unsigned number above the int64 maximum is
    // absent rather than true.
    if (auto number = int_value(value)) return *number != 0;
    return std::nullopt;
  }
  if (value.is_string()) {
    std::string text = ascii_lower(value.get_ref<const std::string&>());
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
  }
  // Floats end here as well, even 1.0, and so do strings such as "yes" or " true ".
  return std::nullopt;
}

std::optional<int64_t> int_value(const json& value) {
  switch (value.type()) {
    // The string is not trimmed, so " 5" is absent, and so is "5.0".
    case json::value_t::string: return parse_whole_integer(value.get_ref<const std::string&>());
    case json::value_t::number_integer: return value.get<int64_t>();
    case json::value_t::number_unsigned: {
      uint64_t number = value.get<uint64_t>();
      // Compared while still unsigned; after the cast, 9223372036854775808 would look like a
      // negative number.
      if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
      return static_cast<int64_t>(number);
    }
    case json::value_t::boolean: return value.get<bool>() ? 1 : 0;
    // A float is absent even when it is whole, such as 3.0.
    default: return std::nullopt;
  }
}

std::optional<double> real_value(const json& value) {
  switch (value.type()) {
    // A double holds integers exactly only up to 2^53; larger ones may be rounded.
    case json::value_t::number_integer: return static_cast<double>(value.get<int64_t>());
    case json::value_t::number_unsigned: return static_cast<double>(value.get<uint64_t>());
    case json::value_t::number_float: return value.get<double>();
    case json::value_t::string: return parse_whole_real(value.get_ref<const std::string&>());
    // Booleans are absent here, unlike in int_value.
    default: return std::nullopt;
  }
}

std::optional<std::string> json_text_value(const json& value) {
  // The string is not checked to be JSON; the caller gets whatever text the cloud held.
  if (value.is_string()) return value.get<std::string>();
  try {
    // dump throws when a string inside the value is not valid UTF-8.
    return value.dump();
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

// --- fields of one row ----------------------------------------------------------------
std::optional<std::string> row_text_field(const json& row, std::string_view field) {
  const json* value = field_of(row, field);
  return value ? text_value(*value) : std::nullopt;
}

std::string require_row_field(const json& row, std::string_view field) {
  // A blank string, an array or an object counts as missing too, since text_value gives nothing
  // for them.
  if (auto text = row_text_field(row, field)) return *text;
  throw AppError::validation(fmt::format("cloud sync row missing required field `{}`", field));
}

void require_row_owner(const json& row, std::string_view field, std::string_view owner) {
  // Compared as text, so a numeric 42 in the row matches the owner "42".
  std::string value = require_row_field(row, field);
  if (value != owner) {
    throw AppError::validation(
        fmt::format("cloud sync row owner mismatch for `{}`: expected {}, got {}", field, owner, value));
  }
}

bool row_bool_field(const json& row, std::string_view field, bool fallback) {
  const json* value = field_of(row, field);
  if (!value) return fallback;
  // An unreadable value such as "yes" gives the fallback just as a missing one does.
  return flag_value(*value).value_or(fallback);
}

std::optional<int64_t> row_int_field(const json& row, std::string_view field) {
  const json* value = field_of(row, field);
  return value ? int_value(*value) : std::nullopt;
}

// A missing, unreadable or out-of-range value cannot be told from a real 0 here.
int64_t row_int_or_zero(const json& row, std::string_view field) { return row_int_field(row, field).value_or(0); }

std::optional<double> row_real_field(const json& row, std::string_view field) {
  const json* value = field_of(row, field);
  return value ? real_value(*value) : std::nullopt;
}

std::string row_json_text(const json& row, std::string_view field, std::string_view fallback) {
  const json* value = field_of(row, field);
  if (!value) return std::string(fallback);
  return json_text_value(*value).value_or(std::string(fallback));
}

std::optional<std::string> row_cursor_timestamp(const json& row) {
  for (std::string_view field : {"updated_at", "answered_at", "accepted_at"}) {
    // A blank or unusable stamp is passed over as well, so the next field gets its turn.
    if (auto text = row_text_field(row, field)) return text;
  }
  return std::nullopt;
}

// --- the profile's two sources ---------------------------------------------------------
const json& settings_object(const json& row) {
  // Static because a reference is returned: a local empty object would be gone by the time the
  // caller reads it.
  static const json empty = json::object();
  const json* settings = field_of(row, "settings_data");
  // Otherwise the result refers into the row and must not outlive it. Settings sent as JSON text
  // are not parsed and give the empty object.
  return settings && settings->is_object() ? *settings : empty;
}

std::optional<std::string> profile_text_field(const json& row, const json& settings, std::string_view field) {
  const json* value = profile_source(row, settings, field);
  return value ? text_value(*value) : std::nullopt;
}

std::optional<bool> profile_bool_field(const json& row, const json& settings, std::string_view field) {
  const json* value = profile_source(row, settings, field);
  return value ? flag_value(*value) : std::nullopt;
}

std::optional<int64_t> profile_int_field(const json& row, const json& settings, std::string_view field) {
  const json* value = profile_source(row, settings, field);
  return value ? int_value(*value) : std::nullopt;
}

std::optional<double> profile_real_field(const json& row, const json& settings, std::string_view field) {
  const json* value = profile_source(row, settings, field);
  return value ? real_value(*value) : std::nullopt;
}

std::optional<std::string> profile_json_text(const json& row, const json& settings, std::string_view field) {
  const json* value = profile_source(row, settings, field);
  // Absent means that neither source has a value, which a caller can tell apart from the "{}" of
  // an unwritable one.
  if (!value) return std::nullopt;
  return json_text_value(*value).value_or("{}");
}

}  // namespace vantory::commands::sync
