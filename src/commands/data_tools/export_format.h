#pragma once
// The text of a table export: the rows as CSV or as pretty-printed JSON.
// Pure: the caller reads the rows and writes the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantory::data_tools {

struct Blob {
  size_t bytes = 0;
};
// One cell in its storage class: NULL, integer, real, text or blob.
using Cell = std::variant<std::monostate, int64_t, double, std::string, Blob>;

struct ExportRows {
  std::vector<std::string> columns;
  std::vector<std::vector<Cell>> rows;
};

// NULL as empty text, integers in decimal, reals in the shortest text that
// reads back the same without exponent or trailing ".0" (2, 0.1, 0.0000001,
// inf), text unchanged, a blob as "<blob {n} bytes>".
std::string sql_value_to_text(const Cell& cell);
// Quoted with doubled quotes when it holds a comma, a quote, CR or LF.
std::string csv_cell(std::string_view text);
// A text that a spreadsheet would run as a formula (first character "=", "+",
// "-", "@", tab or CR) gets a leading apostrophe.
std::string guard_formula(std::string text);

// Header line of the column names, then one line per row, every line ending
// in LF. Text cells are guarded against formulas; numbers are not.
std::string csv_text(const ExportRows& data);
// An array of one object per row, keys in byte order, two-space indentation;
// non-finite reals as null, blobs as "<blob {n} bytes>".
std::string json_text(const ExportRows& data);

}  // namespace vantory::data_tools
