/*
 * Renders rows of typed cells as CSV or JSON text. Both writers walk the rows and visit each cell,
 * csv_text through ToText and json_text through ToJson, so a change to the Cell variant has to be
 * made in both visitors. The CSV path then adds the formula guard and the quoting, in that order.
 * No state is kept between calls.
 */
#include "commands/data_tools/export_format.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vantory::data_tools {
namespace {

std::string blob_text(const Blob& b) { return fmt::format("<blob {} bytes>", b.bytes); }

// The shortest round-trip digits, written out in plain decimal notation.
std::string plain_decimal(double v) {
  // NaN and infinities print without an exponent, so they must leave before the code below looks
  // for the 'e'.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  char buf[64];
  // Without a precision argument to_chars gives the fewest digits that read back as the same
  // double; 64 bytes is more than any of them needs.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string sci(buf, res.ptr);  // e.g. "-1.2345e-07"
  bool negative = sci[0] == '-';
  // The sign is set aside so that the digit string holds digits alone; it is put back on return.
  if (negative) sci.erase(0, 1);
  size_t e = sci.find('e');
  // atoi reads the signed exponent after the 'e', so "e-07" gives -7.
  int exponent = std::atoi(sci.c_str() + e + 1);
  std::string digits = sci.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  // value = 0.d1d2d3... × 10^(exponent + 1)
  int point = exponent + 1;
  std::string out;
  // The value is below 1, so zeros go between the point and the digits: 1.2345e-07 has point -6
  // and becomes "0.", six zeros and "12345".
  if (point <= 0) {
    out = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    // The point falls at or after the last digit, so zeros fill the gap: 1.5e+03 has digits "15"
    // and point 4, giving "1500".
    out = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    // The point falls inside the digits: 1.25e+01 has digits "125" and point 2, giving "12.5".
    out = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  }
  return negative ? "-" + out : out;
}

// std::visit needs a result for each alternative of Cell, so a new alternative without an overload
// here does not compile unless it converts to one of these.
struct ToText {
  std::string operator()(std::monostate) const { return ""; }
  std::string operator()(int64_t v) const { return std::to_string(v); }
  std::string operator()(double v) const { return plain_decimal(v); }
  std::string operator()(const std::string& v) const { return v; }
  std::string operator()(const Blob& b) const { return blob_text(b); }
};

struct ToJson {
  nlohmann::json operator()(std::monostate) const { return nullptr; }
  nlohmann::json operator()(int64_t v) const { return v; }
  // JSON has no literal for NaN or infinity.
  nlohmann::json operator()(double v) const { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }
  nlohmann::json operator()(const std::string& v) const { return v; }
  nlohmann::json operator()(const Blob& b) const { return blob_text(b); }
};

}  // namespace

std::string sql_value_to_text(const Cell& cell) { return std::visit(ToText{}, cell); }

std::string csv_cell(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    // An inner quote is written twice: say "hi" becomes "say ""hi""".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string guard_formula(std::string text) {
  if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos) text.insert(0, "'");
  return text;
}

std::string csv_text(const ExportRows& data) {
  std::string out;
  for (size_t i = 0; i < data.columns.size(); ++i) out += (i ? "," : "") + data.columns[i];
  out += '\n';
  for (const auto& row : data.rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      std::string text = sql_value_to_text(row[i]);
      // Only text can be a formula; a negative number stays a number.
      if (std::holds_alternative<std::string>(row[i])) text = guard_formula(std::move(text));
      if (i) out += ',';
      // Quoting comes after the guard. Done the other way round, a quoted text would start with a
      // quote and the guard would miss its first character.
      out += csv_cell(text);
    }
    out += '\n';
  }
  return out;
}

std::string json_text(const ExportRows& data) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& row : data.rows) {
    nlohmann::json object = nlohmann::json::object();  // keeps its members in byte order
    for (size_t i = 0; i < row.size() && i < data.columns.size(); ++i) {
      // Members are keyed by column name, so of two columns with the same name the later value
      // would remain.
      object[data.columns[i]] = std::visit(ToJson{}, row[i]);
    }
    out.push_back(std::move(object));
  }
  // Text that is not UTF-8 is written with replacement characters rather than refused.
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vantory::data_tools
