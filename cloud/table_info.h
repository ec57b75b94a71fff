#pragma once
// What the service knows of one table of schema "public": its real columns, in order, and the
// columns of its primary key. Every identifier that reaches SQL is checked against this first.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vantory::cloud {

struct TableInfo {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::string> primary_key;
  std::map<std::string, std::string> defaults;  // column -> its DEFAULT expression, as PostgreSQL prints it

  bool has(const std::string& column) const {
    return std::find(columns.begin(), columns.end(), column) != columns.end();
  }
};

// "name" with any embedded quote doubled; used only on names already found in a TableInfo.
inline std::string quote_ident(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace vantory::cloud
