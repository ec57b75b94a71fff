#pragma once
// The row interface's query language, as the client library encodes it, parsed and checked against
// the table's real columns (its SQL: rest_sql.h).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The column, or 400 42703 when the table has none of that name.
const std::string& checked_column(const TableInfo& table, const std::string& column);

// Parameters that are not filters.
bool is_reserved_param(const std::string& name);

// "eq.5", "not.is.null", "in.(a,\"b,c\")" for `column`.
Filter parse_column_filter(const std::string& column, const std::string& expression);
// "(a.eq.1,and(b.gt.2,c.lt.3))" as the value of an "or" (any = true) or "and" parameter.
Filter parse_logic_filter(bool any, const std::string& expression);

// The whole query of a read (and the filters of an update), checked against the table.
ReadQuery parse_read_query(const QueryParams& params, const TableInfo& table);

// The payload's columns: the "columns" parameter when given, else every key of the rows.
// A name the table does not have is PGRST204.
std::vector<std::string> payload_columns(const std::vector<std::string>& keys, const std::optional<std::string>& listed,
                                         const TableInfo& table);
// "a,b" of on_conflict, each a real column.
std::vector<std::string> parse_on_conflict(const std::string& text, const TableInfo& table);

// The select list of a write's answer ("id,name"), each a real column.
std::vector<std::string> parse_answer_columns(const std::string& select, const TableInfo& table);

}  // namespace vantory::cloud
