#pragma once
// Reading the fields of a pulled cloud row. Cloud values are loosely typed (an
// id may come as a number, a flag as true, 1 or "TRUE", a JSON column as an
// object or as text), so every look at a row goes through these readers and
// one value always reads the same way. Missing and null are alike everywhere.
// The readers are pure; only the two requiring ones fail: they throw
// AppError::validation with the texts below, which the batch answers bare.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vantory::commands::sync {

// --- one value ------------------------------------------------------------------
// String: trimmed of Unicode white space, absent when nothing is left; boolean:
// "true"/"false"; number: its JSON text (integers as plain digits). Others: absent.
std::optional<std::string> text_value(const nlohmann::json& value);
// Boolean; an integer within int64 (non-zero is set); a string that, with its
// ASCII letters lower-cased and untrimmed, is "1", "true", "0" or "false".
std::optional<bool> flag_value(const nlohmann::json& value);
// A whole decimal string ([+-]digits) or an integral number within int64; a boolean as 1/0.
std::optional<int64_t> int_value(const nlohmann::json& value);
// Any number; a string that is wholly a decimal float (infinity and nan words too).
std::optional<double> real_value(const nlohmann::json& value);
// A string exactly as it stands, anything else as compact JSON text; none when
// the text cannot be written.
std::optional<std::string> json_text_value(const nlohmann::json& value);

// --- fields of one row ----------------------------------------------------------------
std::optional<std::string> row_text_field(const nlohmann::json& row, std::string_view field);
// Fails with "cloud sync row missing required field `{}`".
std::string require_row_field(const nlohmann::json& row, std::string_view field);
// Fails with the missing-field text, or "cloud sync row owner mismatch for `{}`:
// expected {}, got {}" when the trimmed value differs from `owner` byte for byte.
void require_row_owner(const nlohmann::json& row, std::string_view field, std::string_view owner);
bool row_bool_field(const nlohmann::json& row, std::string_view field, bool fallback);
std::optional<int64_t> row_int_field(const nlohmann::json& row, std::string_view field);
int64_t row_int_or_zero(const nlohmann::json& row, std::string_view field);
std::optional<double> row_real_field(const nlohmann::json& row, std::string_view field);
// Missing or null give `fallback` ("[]" or "{}"); a string its text untrimmed.
std::string row_json_text(const nlohmann::json& row, std::string_view field, std::string_view fallback);
// The row's cursor time: the text of "updated_at", else "answered_at", else "accepted_at".
std::optional<std::string> row_cursor_timestamp(const nlohmann::json& row);

// --- the profile's two sources ---------------------------------------------------------
// A profile row may carry more columns in its "settings_data" object. Each
// reader takes the row's field when it holds a non-null value and the settings
// object's only otherwise; a present but unusable row value does not fall back.
// The settings object: "settings_data" when it is an object, else an empty object.
const nlohmann::json& settings_object(const nlohmann::json& row);
std::optional<std::string> profile_text_field(const nlohmann::json& row, const nlohmann::json& settings,
                                              std::string_view field);
std::optional<bool> profile_bool_field(const nlohmann::json& row, const nlohmann::json& settings,
                                       std::string_view field);
std::optional<int64_t> profile_int_field(const nlohmann::json& row, const nlohmann::json& settings,
                                         std::string_view field);
std::optional<double> profile_real_field(const nlohmann::json& row, const nlohmann::json& settings,
                                         std::string_view field);
// Unwritable JSON gives "{}".
std::optional<std::string> profile_json_text(const nlohmann::json& row, const nlohmann::json& settings,
                                             std::string_view field);

}  // namespace vantory::commands::sync
