#include "rest_query.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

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

// " ON CONFLICT (keys) DO UPDATE SET c = EXCLUDED.c, ..." or "... DO NOTHING"; empty without a
// resolution.
std::string conflict_clause(const TableInfo& table, const std::vector<std::string>& columns,
                            const std::vector<std::string>& conflict, Resolution resolution) {
  if (resolution == Resolution::none) return "";
  const auto& keys = conflict.empty() ? table.primary_key : conflict;
  std::string sql = fmt::format(" ON CONFLICT ({})", column_list(keys, ""));
  if (resolution == Resolution::ignore || columns.empty()) return sql + " DO NOTHING";
  std::vector<std::string> sets;
  for (const auto& c : columns) sets.push_back(fmt::format("{0} = EXCLUDED.{0}", quote_ident(c)));
  return sql + fmt::format(" DO UPDATE SET {}", fmt::join(sets, ", "));
}

// "INSERT INTO t AS _t (columns) SELECT _p.columns FROM json_populate_recordset(NULL::t, $1) AS _p",
// then `filter` (" WHERE ...") on the sent rows.
std::string insert_rows_sql(const TableInfo& table, const std::vector<std::string>& columns,
                            const std::string& filter) {
  const std::string target = "public." + quote_ident(table.name);
  if (columns.empty()) {
    return fmt::format("INSERT INTO {} AS _t SELECT _p.* FROM json_populate_recordset(NULL::{}, $1::json) AS _p{}",
                       target, target, filter);
  }
  return fmt::format("INSERT INTO {} AS _t ({}) SELECT {} FROM json_populate_recordset(NULL::{}, $1::json) AS _p{}",
                     target, column_list(columns, ""), column_list(columns, "_p."), target, filter);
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
  std::string sql = insert_rows_sql(table, columns, "") + conflict_clause(table, columns, conflict, resolution);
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

namespace {

std::string sql_literal(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// The written rows as a JSON array: every column, or the asked ones in their order (as a row of
// its own, so that any number of them is one value, not a function's arguments).
std::string answered_rows(const std::vector<std::string>& columns) {
  if (columns.empty()) return "coalesce(json_agg(_w._j), '[]'::json)::text";
  return fmt::format("coalesce((SELECT json_agg(_r) FROM (SELECT {} FROM _w AS _x) AS _r), '[]'::json)::text",
                     column_list(columns, "(_x._j)."));
}

std::string answered(const std::string& write, const WriteAnswer& answer) {
  if (!answer.rows) {
    return fmt::format(
        "WITH _w AS ({} RETURNING (_t.xmax = 0) AS _i) SELECT NULL::text, count(*), coalesce(bool_or(_i), false) "
        "FROM _w",
        write);
  }
  return fmt::format(
      "WITH _w AS ({} RETURNING _t AS _j, (_t.xmax = 0) AS _i) "
      "SELECT {}, count(*), coalesce(bool_or(_i), false) FROM _w",
      write, answered_rows(answer.columns));
}

// A merge leaves a stored row as it is when the write would change nothing in it: the sent columns
// hold the stored values, byte for byte (`*=`, so 1.0 and 1 differ and a null matches a null), and
// the writer's stamp is the stored row's own. Such a row is not written again, so it keeps its
// `updated_at` and adds no row version for a pull to read twice. Only where the answer does not
// depend on it: a write answering its rows, or the single-object form that needs its one row
// counted, or a write whose count was asked for, updates every row as before. The stamp the writer sends must be among
// the columns (without it the update counts as made now, which always changes the row); with the stamp switch of the
// tests turned off every row is written as before too.
bool leaves_unchanged_rows(const TableInfo& table, const std::vector<std::string>& columns, Resolution resolution,
                           const WriteAnswer& answer) {
  return resolution == Resolution::merge && !answer.rows && !answer.single && !answer.counted &&
         table.has("client_updated_at") && std::find(columns.begin(), columns.end(), "updated_at") != columns.end();
}

constexpr const char* kStampSwitchedOff = " OR current_setting('vantory.stamp_updated_at', true) = 'off'";

// "ROW(stored.c, ..., stored.client_updated_at)::record *= ROW(sent.c, ..., sent.<sent_stamp>)::record":
// the sent columns but the two stamps, then the stored writer's stamp against the sender's.
std::string same_row(const std::vector<std::string>& columns, const std::string& stored, const std::string& sent,
                     const char* sent_stamp) {
  std::vector<std::string> mine, theirs;
  for (const auto& c : columns) {
    if (c == "updated_at" || c == "client_updated_at") continue;
    mine.push_back(stored + "." + quote_ident(c));
    theirs.push_back(sent + "." + quote_ident(c));
  }
  mine.push_back(stored + "." + quote_ident("client_updated_at"));
  theirs.push_back(sent + "." + quote_ident(sent_stamp));
  return fmt::format("ROW({})::record *= ROW({})::record", fmt::join(mine, ", "), fmt::join(theirs, ", "));
}

// The rule in the conflict's update, against the locked row: EXCLUDED is the proposed row as the
// insert's trigger left it, the sender's stamp already in its client_updated_at.
std::string unchanged_update_guard(const std::vector<std::string>& columns) {
  return fmt::format(" WHERE NOT ({}){}", same_row(columns, "_t", "EXCLUDED", "client_updated_at"), kStampSwitchedOff);
}

// The same rule before the insert, against the rows as the statement found them: a row stored as
// sent goes no further (no trigger, no row lock, no log record), one index probe on the conflict
// target for each sent row. A row that another writer changes while the statement runs is judged
// as it was found, as if this write had come first; one that differs goes on to the update and
// its guard, which sees the row as it is then.
std::string unchanged_insert_filter(const TableInfo& table, const std::vector<std::string>& columns,
                                    const std::vector<std::string>& conflict) {
  std::vector<std::string> match;
  for (const auto& k : conflict.empty() ? table.primary_key : conflict) {
    match.push_back(fmt::format("_s.{0} = _p.{0}", quote_ident(k)));
  }
  return fmt::format(" WHERE (SELECT {} FROM public.{} AS _s WHERE {}) IS NOT TRUE{}",
                     same_row(columns, "_s", "_p", "updated_at"), quote_ident(table.name), fmt::join(match, " AND "),
                     kStampSwitchedOff);
}

}  // namespace

std::vector<std::string> parse_answer_columns(const std::string& select, const TableInfo& table) {
  return parse_read_query({{"select", select}}, table).columns;
}

std::string build_upsert_statement(const TableInfo& table, const std::vector<std::string>& columns,
                                   const std::vector<std::string>& conflict, Resolution resolution,
                                   const WriteAnswer& answer) {
  const bool leaves = leaves_unchanged_rows(table, columns, resolution, answer);
  if (!answer.missing_default || columns.empty()) {
    if (!leaves) return answered(build_upsert_sql(table, columns, conflict, resolution, false), answer);
    return answered(insert_rows_sql(table, columns, unchanged_insert_filter(table, columns, conflict)) +
                        conflict_clause(table, columns, conflict, resolution) + unchanged_update_guard(columns),
                    answer);
  }
  // Each row's own keys decide: a column it names takes its value (null included), one it lacks
  // takes the column's default.
  const std::string target = "public." + quote_ident(table.name);
  std::vector<std::string> values;
  for (const auto& c : columns) {
    auto it = table.defaults.find(c);
    values.push_back(fmt::format("CASE WHEN _e.j ? {} THEN _p.{} ELSE {} END", sql_literal(c), quote_ident(c),
                                 it == table.defaults.end() ? std::string("NULL") : it->second));
  }
  std::string sql = fmt::format(
      "INSERT INTO {0} AS _t ({1}) SELECT {2} FROM jsonb_array_elements($1::jsonb) WITH ORDINALITY AS _e(j, n) "
      "CROSS JOIN LATERAL jsonb_populate_record(NULL::{0}, _e.j) AS _p ORDER BY _e.n",
      target, column_list(columns, ""), fmt::join(values, ", "));
  // A sent row's values are known here only once the defaults fill them in: the update's guard alone
  // decides.
  sql += conflict_clause(table, columns, conflict, resolution);
  return answered(leaves ? sql + unchanged_update_guard(columns) : sql, answer);
}

std::string build_update_statement(const TableInfo& table, const std::vector<std::string>& columns,
                                   const std::string& where_sql, const WriteAnswer& answer) {
  return answered(build_update_sql(table, columns, where_sql, false), answer);
}

}  // namespace vantory::cloud
