/*
 * Cuts a script into statements with SQLite's own completeness test, then runs them in order,
 * checking each for a column addition first. The schema is looked up just before each statement,
 * so a column added earlier in the same script is noticed too. This code adds no transaction of
 * its own; undoing the work before a failing statement is up to the caller.
 */
#include "store/sql_script.h"

#include <cctype>
#include <regex>

#include "store/migration_runner.h"

namespace vantory::store {

namespace {

// Drops leading blanks and "--" comment lines.
std::string_view strip_leading_comments(std::string_view text) {
  while (true) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    text.remove_prefix(first);
    if (text.substr(0, 2) != "--") return text;
    auto end = text.find('\n');
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::vector<std::string> split_statements(std::string_view script) {
  std::vector<std::string> out;
  std::string pending;
  for (char c : script) {
    pending += c;
    // A semicolon inside a string, comment or trigger body does not complete the statement, so the
    // text keeps growing until one does, such as the semicolon after a trigger's END.
    if (c == ';' && sqlite3_complete(pending.c_str())) {
      std::string_view body = strip_leading_comments(pending);
      if (!body.empty() && body != ";") out.emplace_back(body);
      pending.clear();
    }
  }
  // A last statement without a closing semicolon is still kept.
  std::string_view rest = strip_leading_comments(pending);
  if (!rest.empty()) out.emplace_back(rest);
  return out;
}

std::optional<AddedColumn> added_column(std::string_view statement) {
  // Quotes and the word COLUMN are optional: ALTER TABLE "projects" ADD color TEXT gives projects
  // and color.
  static const std::regex pattern(R"re(^\s*ALTER\s+TABLE\s+"?(\w+)"?\s+ADD\s+(?:COLUMN\s+)?"?(\w+)"?)re",
                                  std::regex::icase);
  std::string text(statement);
  std::smatch match;
  if (!std::regex_search(text, match, pattern)) return std::nullopt;
  return AddedColumn{match[1].str(), match[2].str()};
}

void exec_guarded(db::Connection& conn, std::string_view script) {
  for (const auto& statement : split_statements(script)) {
    if (auto added = added_column(statement); added && column_exists(conn, added->table, added->column)) continue;
    conn.exec(statement);
  }
}

}  // namespace vantory::store
