// The row interface's query language as the client library encodes it: the select list, filters
// (a parameter's own or a nested and()/or() tree), orders, limits and the write's parameters, each
// checked against the table's real columns. Turning them into SQL is rest_sql.cpp's.
#include "rest_query.h"

#include <fmt/format.h>

#include <array>
#include <cstring>

namespace vantory::cloud {
namespace {
// More names than any table has columns: a select of more is refused before it reaches the database.
constexpr size_t kSelectLimit = 100;

const std::array<const char*, 8> kOperators = {"eq", "neq", "gt", "gte", "lt", "lte", "is", "in"};

[[noreturn]] void parse_failure(const std::string& what, const std::string& text) {
  throw RestError(400, "PGRST100", fmt::format("\"failed to parse {}\" ({})", what, text),
                  fmt::format("unexpected input in {}", what));
}

[[noreturn]] void unknown_column(const TableInfo& table, const std::string& column) {
  throw RestError(400, "42703", fmt::format("column {}.{} does not exist", table.name, column));
}

}  // namespace

const std::string& checked_column(const TableInfo& table, const std::string& column) {
  if (!table.has(column)) unknown_column(table, column);
  return column;
}

namespace {

bool is_operator(const std::string& op) {
  for (const char* o : kOperators) {
    if (op == o) return true;
  }
  return false;
}

// A cursor over a filter's text, as the client library encodes it. Values are either "double
// quoted" (with \" and \\ escapes; they may hold commas and parentheses) or bare; a bare value
// ends at a comma or a closing parenthesis, and a double quote inside it is just a character.
class FilterText {
 public:
  FilterText(const std::string& text, const char* context) : text_(text), context_(context) {}

  bool done() const { return pos_ >= text_.size(); }
  bool next_is(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  bool next_starts(const char* word) const { return text_.compare(pos_, std::strlen(word), word) == 0; }
  void expect(char c) {
    if (!next_is(c)) fail();
    ++pos_;
  }
  void skip(size_t n) { pos_ += n; }
  [[noreturn]] void fail() const { parse_failure(context_, text_); }

  // Up to (not including) the next '.'; never empty.
  std::string name() {
    const auto dot = text_.find('.', pos_);
    if (dot == std::string::npos || dot == pos_) fail();
    std::string out = text_.substr(pos_, dot - pos_);
    if (out.find_first_of(",()\"") != std::string::npos) fail();
    pos_ = dot + 1;
    return out;
  }

  // One value that ends at a ',' or ')'; or, when `to_end`, the rest of the text as it is.
  std::string value(bool to_end) {
    if (to_end) {
      std::string out = text_.substr(pos_);
      pos_ = text_.size();
      return out;
    }
    if (next_is('"')) return quoted();
    const auto end = text_.find_first_of(",)", pos_);
    if (end == std::string::npos) fail();
    std::string out = text_.substr(pos_, end - pos_);
    pos_ = end;
    return out;
  }

  // "(a,\"b,c\",d)": the items of an "in" list; "()" has none.
  std::vector<std::string> list() {
    expect('(');
    std::vector<std::string> items;
    if (next_is(')')) {
      ++pos_;
      return items;
    }
    while (true) {
      items.push_back(value(false));
      if (next_is(')')) {
        ++pos_;
        return items;
      }
      expect(',');
    }
  }

 private:
  std::string quoted() {
    expect('"');
    std::string out;
    while (true) {
      if (done()) fail();
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c == '\\') {
        if (done()) fail();
        out += text_[pos_++];
      } else {
        out += c;
      }
    }
  }

  const std::string& text_;
  const char* context_;
  size_t pos_ = 0;
};

// After the column: "[not.]op.value", in a logic tree (the value ends at ',' or ')') or as a
// parameter's whole value.
Filter leaf_at(const std::string& column, FilterText& in, bool in_tree) {
  Filter f;
  f.column = column;
  if (in.next_starts("not.")) {
    f.negate = true;
    in.skip(4);
  }
  f.op = in.name();
  if (!is_operator(f.op)) in.fail();
  if (f.op == "in") {
    f.values = in.list();
  } else if (f.op == "is") {
    const std::string value = in.value(!in_tree);
    if (value != "null" && value != "true" && value != "false" && value != "unknown") in.fail();
    f.values.push_back(value);
  } else {
    // A parameter's own value is taken whole, quotes and all; only a tree's values are unquoted.
    f.values.push_back(in_tree ? in.value(false) : in.value(true));
  }
  return f;
}

Filter group_at(bool any, FilterText& in);

Filter tree_item_at(FilterText& in) {
  bool negate = false;
  if (in.next_starts("not.and(") || in.next_starts("not.or(")) {
    negate = true;
    in.skip(4);
  }
  for (const auto& [word, any] : {std::pair<const char*, bool>{"and(", false}, {"or(", true}}) {
    if (in.next_starts(word)) {
      in.skip(std::strlen(word) - 1);
      Filter group = group_at(any, in);
      group.negate = negate;
      return group;
    }
  }
  if (negate) in.fail();
  const std::string column = in.name();
  return leaf_at(column, in, true);
}

Filter group_at(bool any, FilterText& in) {
  Filter group;
  group.kind = any ? Filter::Kind::any : Filter::Kind::all;
  in.expect('(');
  while (true) {
    group.children.push_back(tree_item_at(in));
    if (in.next_is(')')) {
      in.skip(1);
      return group;
    }
    in.expect(',');
  }
}

void check_filter_columns(const Filter& f, const TableInfo& table) {
  if (f.kind == Filter::Kind::leaf) {
    checked_column(table, f.column);
    return;
  }
  for (const auto& child : f.children) check_filter_columns(child, table);
}

std::optional<int64_t> parse_count(const std::string& what, const std::string& text) {
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) {
    parse_failure(what, text);
  }
  return std::stoll(text);
}

std::vector<std::string> split_plain(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    const auto comma = text.find(',', start);
    std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto first = item.find_first_not_of(' ');
    const auto last = item.find_last_not_of(' ');
    out.push_back(first == std::string::npos ? "" : item.substr(first, last - first + 1));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace

bool is_reserved_param(const std::string& name) {
  return name == "select" || name == "order" || name == "limit" || name == "offset" || name == "on_conflict" ||
         name == "columns" || name == "or" || name == "and" || name == "not.or" || name == "not.and";
}

Filter parse_column_filter(const std::string& column, const std::string& expression) {
  FilterText in(expression, "filter");
  Filter f = leaf_at(column, in, false);
  if (!in.done()) in.fail();
  return f;
}

Filter parse_logic_filter(bool any, const std::string& expression) {
  FilterText in(expression, "logic tree");
  Filter group = group_at(any, in);
  if (!in.done()) in.fail();
  return group;
}

ReadQuery parse_read_query(const QueryParams& params, const TableInfo& table) {
  ReadQuery q;
  for (const auto& [name, value] : params) {
    if (name == "select") {
      if (value.empty() || value == "*") continue;
      const auto names = split_plain(value);
      if (names.size() > kSelectLimit) {
        throw RestError(
            400, "PGRST100", "\"failed to parse select\" (too many columns)",
            fmt::format("A select names at most {} columns; this one names {}.", kSelectLimit, names.size()));
      }
      for (const auto& column : names) {
        if (column == "*") continue;
        if (column.empty() || column.find_first_of("()!:") != std::string::npos) parse_failure("select", value);
        q.columns.push_back(checked_column(table, column));
      }
    } else if (name == "order") {
      for (const auto& term : split_plain(value)) {
        std::vector<std::string> parts;
        size_t start = 0;
        while (true) {
          const auto dot = term.find('.', start);
          parts.push_back(term.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
          if (dot == std::string::npos) break;
          start = dot + 1;
        }
        if (parts.empty() || parts.front().empty() || parts.size() > 3) parse_failure("order", value);
        OrderTerm o{checked_column(table, parts[0])};
        for (size_t i = 1; i < parts.size(); ++i) {
          if (parts[i] == "asc") {
            o.descending = false;
          } else if (parts[i] == "desc") {
            o.descending = true;
          } else if (parts[i] == "nullsfirst") {
            o.nulls_first = true;
          } else if (parts[i] == "nullslast") {
            o.nulls_first = false;
          } else {
            parse_failure("order", value);
          }
        }
        q.order.push_back(o);
      }
    } else if (name == "limit") {
      q.limit = parse_count("limit", value);
    } else if (name == "offset") {
      q.offset = parse_count("offset", value);
    } else if (name == "or" || name == "and" || name == "not.or" || name == "not.and") {
      Filter f = parse_logic_filter(name == "or" || name == "not.or", value);
      f.negate = name.rfind("not.", 0) == 0;
      check_filter_columns(f, table);
      q.filters.push_back(std::move(f));
    } else if (name == "on_conflict" || name == "columns") {
      continue;
    } else {
      Filter f = parse_column_filter(name, value);
      check_filter_columns(f, table);
      q.filters.push_back(std::move(f));
    }
  }
  return q;
}

std::vector<std::string> payload_columns(const std::vector<std::string>& keys, const std::optional<std::string>& listed,
                                         const TableInfo& table) {
  std::vector<std::string> names;
  if (listed) {
    for (auto name : split_plain(*listed)) {
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
      names.push_back(name);
    }
  } else {
    names = keys;
  }
  std::vector<std::string> out;
  for (const auto& name : names) {
    if (!table.has(name)) {
      throw RestError(400, "PGRST204",
                      fmt::format("Could not find the '{}' column of '{}' in the schema cache", name, table.name));
    }
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  }
  return out;
}

std::vector<std::string> parse_on_conflict(const std::string& text, const TableInfo& table) {
  std::vector<std::string> out;
  for (const auto& name : split_plain(text)) {
    if (name.empty()) parse_failure("on_conflict", text);
    out.push_back(checked_column(table, name));
  }
  return out;
}

std::vector<std::string> parse_answer_columns(const std::string& select, const TableInfo& table) {
  return parse_read_query({{"select", select}}, table).columns;
}

}  // namespace vantory::cloud
