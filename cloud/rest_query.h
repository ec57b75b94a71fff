#pragma once
// The row interface's query language, as the client library encodes it, turned into SQL text with
// every value a bound parameter and every identifier one of the table's real columns.
//
//   ?select=*&user_id=eq.U&order=updated_at.asc,id.asc&limit=200&or=(updated_at.gt.T,and(updated_at.eq.T,id.gt.I))
//   -> SELECT ... WHERE _t."user_id" = $1 AND (_t."updated_at" > $2 OR (_t."updated_at" = $3 AND _t."id" > $4))
//      ORDER BY _t."updated_at" ASC, _t."id" ASC LIMIT 200
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pg.h"
#include "rest_error.h"
#include "table_info.h"

namespace vantory::cloud {

using QueryParams = std::vector<std::pair<std::string, std::string>>;

// A filter tree: a leaf compares one column, a group joins its children with AND or OR.
struct Filter {
  enum class Kind { leaf, all, any };
  Kind kind = Kind::leaf;
  bool negate = false;
  std::string column;
  std::string op;                   // eq neq gt gte lt lte is in
  std::vector<std::string> values;  // one value, or the list of "in"
  std::vector<Filter> children;
};

struct OrderTerm {
  std::string column;
  bool descending = false;
  std::optional<bool> nulls_first;
};

struct ReadQuery {
  std::vector<std::string> columns;  // empty: every column
  std::vector<Filter> filters;       // joined with AND
  std::vector<OrderTerm> order;
  std::optional<int64_t> limit;
  std::optional<int64_t> offset;
};

// Parameters that are not filters.
bool is_reserved_param(const std::string& name);

// "eq.5", "not.is.null", "in.(a,\"b,c\")" for `column`.
Filter parse_column_filter(const std::string& column, const std::string& expression);
// "(a.eq.1,and(b.gt.2,c.lt.3))" as the value of an "or" (any = true) or "and" parameter.
Filter parse_logic_filter(bool any, const std::string& expression);

// The whole query of a read (and the filters of an update), checked against the table.
ReadQuery parse_read_query(const QueryParams& params, const TableInfo& table);

// SQL of a filter list over alias `_t`, appending the values to `params`.
std::string render_filters(const std::vector<Filter>& filters, const TableInfo& table, std::vector<PgParam>& params);

// SELECT answering one text value: the JSON array of the rows.
std::string build_select_sql(const TableInfo& table, const ReadQuery& query, std::vector<PgParam>& params);

// The payload's columns: the "columns" parameter when given, else every key of the rows.
// A name the table does not have is PGRST204.
std::vector<std::string> payload_columns(const std::vector<std::string>& keys, const std::optional<std::string>& listed,
                                         const TableInfo& table);
// "a,b" of on_conflict, each a real column.
std::vector<std::string> parse_on_conflict(const std::string& text, const TableInfo& table);

enum class Resolution { none, merge, ignore };

// INSERT ... SELECT FROM json_populate_recordset(null::t, $1) [ON CONFLICT (...) DO UPDATE SET ... | DO NOTHING].
std::string build_upsert_sql(const TableInfo& table, const std::vector<std::string>& columns,
                             const std::vector<std::string>& conflict, Resolution resolution, bool returning);
// What a write answers besides its count.
struct WriteAnswer {
  std::vector<std::string> columns;  // the columns of the answered rows; empty: every column
  bool rows = false;                 // answer the written rows (return=representation)
  bool missing_default = false;      // a key a row lacks takes the column's default, not null
  bool single = false;               // the single-object form: exactly one written row, else nothing
  bool counted = false;              // Prefer: count=...: every row the write names is written and counted
};

// The write as one statement answering one row: the written rows as a JSON array (NULL unless
// asked for), how many were written, and whether any of them was inserted (not updated). A merge
// whose answer carries no rows leaves a stored row that it would not change as it is.
std::string build_upsert_statement(const TableInfo& table, const std::vector<std::string>& columns,
                                   const std::vector<std::string>& conflict, Resolution resolution,
                                   const WriteAnswer& answer);
std::string build_update_statement(const TableInfo& table, const std::vector<std::string>& columns,
                                   const std::string& where_sql, const WriteAnswer& answer);

// The select list of a write's answer ("id,name"), each a real column.
std::vector<std::string> parse_answer_columns(const std::string& select, const TableInfo& table);

// UPDATE t SET c = r.c ... FROM json_populate_record(null::t, $1) r WHERE <where_sql>.
std::string build_update_sql(const TableInfo& table, const std::vector<std::string>& columns,
                             const std::string& where_sql, bool returning);

}  // namespace vantory::cloud
