#pragma once
// SQL text of the row interface's reads and writes from their parsed form (rest_query.h): every
// value a bound parameter, every identifier one of the table's real columns, quoted.
//
//   ?select=*&user_id=eq.U&order=updated_at.asc,id.asc&limit=200&or=(updated_at.gt.T,and(updated_at.eq.T,id.gt.I))
//   -> SELECT ... WHERE _t."user_id" = $1 AND (_t."updated_at" > $2 OR (_t."updated_at" = $3 AND _t."id" > $4))
//      ORDER BY _t."updated_at" ASC, _t."id" ASC LIMIT 200
#include <string>
#include <vector>

#include "pg.h"
#include "rest_query.h"

namespace vantory::cloud {

// SQL of a filter list over alias `_t`, appending the values to `params`.
std::string render_filters(const std::vector<Filter>& filters, const TableInfo& table, std::vector<PgParam>& params);

// SELECT answering one text value: the JSON array of the rows.
std::string build_select_sql(const TableInfo& table, const ReadQuery& query, std::vector<PgParam>& params);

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

// UPDATE t SET c = r.c ... FROM json_populate_record(null::t, $1) r WHERE <where_sql>.
std::string build_update_sql(const TableInfo& table, const std::vector<std::string>& columns,
                             const std::string& where_sql, bool returning);

}  // namespace vantory::cloud
