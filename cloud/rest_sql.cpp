// SQL text of the row interface's reads and writes, from the parsed query (rest_query.cpp): every
// identifier one of the table's real columns, quoted; every value a bound parameter.
#include "rest_sql.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace vantory::cloud {
namespace {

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
