#include "rest_query.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>

namespace vantory::cloud {
namespace {

const std::array<const char*, 8> kOperators = {"eq", "neq", "gt", "gte", "lt", "lte", "is", "in"};

[[noreturn]] void parse_failure(const std::string& what, const std::string& text) {
  throw RestError(400, "PGRST100", fmt::format("\"failed to parse {}\" ({})", what, text),
                  fmt::format("unexpected input in {}", what));
}

[[noreturn]] void unknown_column(const TableInfo& table, const std::string& column) {
  throw RestError(400, "42703", fmt::format("column {}.{} does not exist", table.name, column));
}

const std::string& checked_column(const TableInfo& table, const std::string& column) {
  if (!table.has(column)) unknown_column(table, column);
  return column;
}

bool is_operator(const std::string& op) {
  for (const char* o : kOperators) {
    if (op == o) return true;
  }
  return false;
}

// Splits at commas outside parentheses and double quotes.
std::vector<std::string> split_top_level(const std::string& text, const std::string& context) {
  std::vector<std::string> parts;
  std::string current;
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      current += c;
      if (c == '\\' && i + 1 < text.size()) {
        current += text[++i];
      } else if (c == '"') {
        quoted = false;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth < 0) parse_failure(context, text);
    } else if (c == ',' && depth == 0) {
      parts.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  if (quoted || depth != 0) parse_failure(context, text);
  parts.push_back(current);
  return parts;
}

// A value inside a logic tree or an "in" list: "double quoted" with \" and \\ escapes, or bare.
std::string unquote(const std::string& value, const std::string& context) {
  if (value.size() < 2 || value.front() != '"') return value;
  if (value.back() != '"') parse_failure(context, value);
  std::string out;
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    if (value[i] == '\\' && i + 2 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

Filter leaf_from(const std::string& column, std::string expression, bool in_tree) {
  Filter f;
  f.column = column;
  if (expression.rfind("not.", 0) == 0) {
    f.negate = true;
    expression = expression.substr(4);
  }
  const auto dot = expression.find('.');
  if (dot == std::string::npos) parse_failure("filter", expression);
  f.op = expression.substr(0, dot);
  std::string value = expression.substr(dot + 1);
  if (!is_operator(f.op)) parse_failure("filter", expression);
  if (f.op == "in") {
    if (value.size() < 2 || value.front() != '(' || value.back() != ')') parse_failure("filter", expression);
    for (auto& item : split_top_level(value.substr(1, value.size() - 2), "filter")) {
      f.values.push_back(unquote(item, "filter"));
    }
  } else if (f.op == "is") {
    if (value != "null" && value != "true" && value != "false" && value != "unknown") {
      parse_failure("filter", expression);
    }
    f.values.push_back(value);
  } else {
    f.values.push_back(in_tree ? unquote(value, "logic tree") : value);
  }
  return f;
}

Filter parse_tree_item(const std::string& item) {
  std::string text = item;
  bool negate = false;
  if (text.rfind("not.", 0) == 0 && (text.rfind("not.and(", 0) == 0 || text.rfind("not.or(", 0) == 0)) {
    negate = true;
    text = text.substr(4);
  }
  for (const auto& [word, any] : {std::pair<const char*, bool>{"and(", false}, {"or(", true}}) {
    if (text.rfind(word, 0) == 0) {
      Filter group = parse_logic_filter(any, text.substr(std::char_traits<char>::length(word) - 1));
      group.negate = negate;
      return group;
    }
  }
  const auto dot = text.find('.');
  if (dot == std::string::npos || dot == 0) parse_failure("logic tree", item);
  return leaf_from(text.substr(0, dot), text.substr(dot + 1), true);
}

void check_filter_columns(const Filter& f, const TableInfo& table) {
  if (f.kind == Filter::Kind::leaf) {
    checked_column(table, f.column);
    return;
  }
  for (const auto& child : f.children) check_filter_columns(child, table);
}

std::string render_filter(const Filter& f, const TableInfo& table, std::vector<PgParam>& params) {
  std::string sql;
  if (f.kind != Filter::Kind::leaf) {
    std::vector<std::string> parts;
    for (const auto& child : f.children) parts.push_back(render_filter(child, table, params));
    sql = "(" + fmt::format("{}", fmt::join(parts, f.kind == Filter::Kind::any ? " OR " : " AND ")) + ")";
  } else {
    const std::string column = "_t." + quote_ident(checked_column(table, f.column));
    auto bind = [&](const std::string& value) {
      params.emplace_back(value);
      return fmt::format("${}", params.size());
    };
    if (f.op == "is") {
      const std::string& v = f.values.front();
      sql = fmt::format("{} IS {}", column,
                        v == "null"    ? "NULL"
                        : v == "true"  ? "TRUE"
                        : v == "false" ? "FALSE"
                                       : "UNKNOWN");
    } else if (f.op == "in") {
      if (f.values.empty()) {
        sql = "FALSE";
      } else {
        std::vector<std::string> placeholders;
        for (const auto& v : f.values) placeholders.push_back(bind(v));
        sql = fmt::format("{} IN ({})", column, fmt::join(placeholders, ", "));
      }
    } else {
      static const std::vector<std::pair<std::string, std::string>> symbols = {
          {"eq", "="}, {"neq", "<>"}, {"gt", ">"}, {"gte", ">="}, {"lt", "<"}, {"lte", "<="}};
      std::string symbol;
      for (const auto& [name, s] : symbols) {
        if (name == f.op) symbol = s;
      }
      sql = fmt::format("{} {} {}", column, symbol, bind(f.values.front()));
    }
  }
  return f.negate ? "NOT " + sql : sql;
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

std::string column_list(const std::vector<std::string>& columns, const std::string& prefix) {
  std::vector<std::string> quoted;
  for (const auto& c : columns) quoted.push_back(prefix + quote_ident(c));
  return fmt::format("{}", fmt::join(quoted, ", "));
}

}  // namespace

bool is_reserved_param(const std::string& name) {
  return name == "select" || name == "order" || name == "limit" || name == "offset" || name == "on_conflict" ||
         name == "columns" || name == "or" || name == "and" || name == "not.or" || name == "not.and";
}

Filter parse_column_filter(const std::string& column, const std::string& expression) {
  return leaf_from(column, expression, false);
}

Filter parse_logic_filter(bool any, const std::string& expression) {
  if (expression.size() < 2 || expression.front() != '(' || expression.back() != ')') {
    parse_failure("logic tree", expression);
  }
  Filter group;
  group.kind = any ? Filter::Kind::any : Filter::Kind::all;
  for (const auto& item : split_top_level(expression.substr(1, expression.size() - 2), "logic tree")) {
    if (item.empty()) parse_failure("logic tree", expression);
    group.children.push_back(parse_tree_item(item));
  }
  return group;
}

ReadQuery parse_read_query(const QueryParams& params, const TableInfo& table) {
  ReadQuery q;
  for (const auto& [name, value] : params) {
    if (name == "select") {
      if (value.empty() || value == "*") continue;
      for (const auto& column : split_plain(value)) {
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

std::string render_filters(const std::vector<Filter>& filters, const TableInfo& table, std::vector<PgParam>& params) {
  if (filters.empty()) return "TRUE";
  std::vector<std::string> parts;
  for (const auto& f : filters) parts.push_back(render_filter(f, table, params));
  return fmt::format("{}", fmt::join(parts, " AND "));
}

std::string build_select_sql(const TableInfo& table, const ReadQuery& query, std::vector<PgParam>& params) {
  std::string sql = fmt::format(
      "SELECT coalesce(json_agg(_r), '[]'::json)::text, count(*) FROM (SELECT {} FROM public.{} AS _t WHERE {}",
      query.columns.empty() ? std::string("_t.*") : column_list(query.columns, "_t."), quote_ident(table.name),
      render_filters(query.filters, table, params));
  if (!query.order.empty()) {
    std::vector<std::string> terms;
    for (const auto& o : query.order) {
      std::string term = "_t." + quote_ident(o.column) + (o.descending ? " DESC" : " ASC");
      if (o.nulls_first) term += *o.nulls_first ? " NULLS FIRST" : " NULLS LAST";
      terms.push_back(term);
    }
    sql += fmt::format(" ORDER BY {}", fmt::join(terms, ", "));
  }
  if (query.limit) sql += fmt::format(" LIMIT {}", *query.limit);
  if (query.offset) sql += fmt::format(" OFFSET {}", *query.offset);
  return sql + ") AS _r";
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

std::string build_upsert_sql(const TableInfo& table, const std::vector<std::string>& columns,
                             const std::vector<std::string>& conflict, Resolution resolution, bool returning) {
  const std::string target = "public." + quote_ident(table.name);
  std::string sql;
  if (columns.empty()) {
    sql = fmt::format("INSERT INTO {} AS _t SELECT _p.* FROM json_populate_recordset(NULL::{}, $1::json) AS _p", target,
                      target);
  } else {
    sql = fmt::format("INSERT INTO {} AS _t ({}) SELECT {} FROM json_populate_recordset(NULL::{}, $1::json) AS _p",
                      target, column_list(columns, ""), column_list(columns, "_p."), target);
  }
  if (resolution != Resolution::none) {
    const auto& keys = conflict.empty() ? table.primary_key : conflict;
    sql += fmt::format(" ON CONFLICT ({})", column_list(keys, ""));
    if (resolution == Resolution::ignore || columns.empty()) {
      sql += " DO NOTHING";
    } else {
      std::vector<std::string> sets;
      for (const auto& c : columns) sets.push_back(fmt::format("{0} = EXCLUDED.{0}", quote_ident(c)));
      sql += fmt::format(" DO UPDATE SET {}", fmt::join(sets, ", "));
    }
  }
  if (!returning) return sql;
  return fmt::format("WITH _w AS ({} RETURNING _t.*) SELECT coalesce(json_agg(_w), '[]'::json)::text, count(*) FROM _w",
                     sql);
}

std::string build_update_sql(const TableInfo& table, const std::vector<std::string>& columns,
                             const std::string& where_sql, bool returning) {
  const std::string target = "public." + quote_ident(table.name);
  std::vector<std::string> sets;
  for (const auto& c : columns) sets.push_back(fmt::format("{0} = _p.{0}", quote_ident(c)));
  std::string sql = fmt::format("UPDATE {} AS _t SET {} FROM json_populate_record(NULL::{}, $1::json) AS _p WHERE {}",
                                target, fmt::join(sets, ", "), target, where_sql);
  if (!returning) return sql;
  return fmt::format("WITH _w AS ({} RETURNING _t.*) SELECT coalesce(json_agg(_w), '[]'::json)::text, count(*) FROM _w",
                     sql);
}

}  // namespace vantory::cloud
