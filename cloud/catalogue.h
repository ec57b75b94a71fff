#pragma once
// The tables of schema "public" as PostgreSQL reports them, cached until a schema change
// (a test route, or a table not found, which reloads once before answering).
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "pg.h"
#include "table_info.h"

namespace vantory::cloud {

class Catalogue {
 public:
  // The table, reloading the cache once when it is not known.
  std::optional<TableInfo> find(PgConnection& conn, const std::string& table);
  // The table when the cache knows it, without touching the database.
  std::optional<TableInfo> cached(const std::string& table);
  void invalidate();

 private:
  using Tables = std::map<std::string, TableInfo>;
  std::shared_ptr<const Tables> load(PgConnection& conn);
  std::mutex mutex_;
  std::shared_ptr<const Tables> tables_;
};

}  // namespace vantory::cloud
