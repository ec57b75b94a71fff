/*
 * Reads the tables and views of schema "public" from PostgreSQL's catalogs into one map and
 * answers lookups from it. load fills a new map that no other thread sees, and find then swaps it
 * in under the mutex. A thread still using the previous map keeps it alive through its shared_ptr.
 * Lookups hand out copies, so a result outlives any later swap or invalidate.
 */
#include "catalogue.h"

namespace vantory::cloud {

std::shared_ptr<const Catalogue::Tables> Catalogue::load(PgConnection& conn) {
  auto tables = std::make_shared<Tables>();
  auto columns = conn.exec(
      "SELECT c.relname, a.attname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "JOIN pg_attribute a ON a.attrelid = c.oid "
      "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p', 'v') AND a.attnum > 0 AND NOT a.attisdropped "
      "ORDER BY c.relname, a.attnum");
  for (int i = 0; i < columns.rows(); ++i) {
    // operator[] creates the entry at a table's first column; later rows append in attnum order.
    auto& t = (*tables)[columns.value(i, 0)];
    t.name = columns.value(i, 0);
    t.columns.push_back(columns.value(i, 1));
  }
  // Sorted by position in the index, not in the table: a primary key (b, a) yields b, then a.
  // Views have no such rows and keep an empty primary_key.
  auto keys = conn.exec(
      "SELECT c.relname, a.attname FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid "
      "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid "
      "AND a.attnum = ANY (i.indkey::int2[]) WHERE i.indisprimary AND n.nspname = 'public' "
      "ORDER BY c.relname, array_position(i.indkey::int2[], a.attnum)");
  for (int i = 0; i < keys.rows(); ++i) (*tables)[keys.value(i, 0)].primary_key.push_back(keys.value(i, 1));
  auto defaults = conn.exec(
      "SELECT c.relname, a.attname, pg_get_expr(d.adbin, d.adrelid) FROM pg_attrdef d "
      "JOIN pg_class c ON c.oid = d.adrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
      "JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum "
      "WHERE n.nspname = 'public' AND NOT a.attisdropped");
  for (int i = 0; i < defaults.rows(); ++i) {
    (*tables)[defaults.value(i, 0)].defaults[defaults.value(i, 1)] = defaults.value(i, 2);
  }
  return tables;
}

std::optional<TableInfo> Catalogue::find(PgConnection& conn, const std::string& table) {
  std::shared_ptr<const Tables> tables;
  {
    std::lock_guard lock(mutex_);
    tables = tables_;
  }
  if (tables) {
    auto it = tables->find(table);
    if (it != tables->end()) return it->second;
  }
  // The query runs without the mutex, so other lookups go on meanwhile. Two threads that miss
  // together may both load, and the later store stays. A name that does not exist costs a reload
  // at each call.
  tables = load(conn);
  {
    std::lock_guard lock(mutex_);
    tables_ = tables;
  }
  auto it = tables->find(table);
  if (it == tables->end()) return std::nullopt;
  return it->second;
}

std::optional<TableInfo> Catalogue::cached(const std::string& table) {
  std::lock_guard lock(mutex_);
  // nullopt can mean that nothing is loaded yet, not just that the table is unknown.
  if (!tables_) return std::nullopt;
  auto it = tables_->find(table);
  if (it == tables_->end()) return std::nullopt;
  return it->second;
}

void Catalogue::invalidate() {
  std::lock_guard lock(mutex_);
  tables_.reset();
}

}  // namespace vantory::cloud
