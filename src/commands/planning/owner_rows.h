#pragma once
// The rows of one owner within a range, as the planning stores list them.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "store/db.h"

namespace vantory::planning {

// The owner's rows of `table` for which `range` holds (it reads the range's
// bounds as ?2 and ?3), by `first_order` then creation and id, each as `map`
// reads it. The table, columns and conditions are this code's own, never
// outside input.
template <typename Map>
nlohmann::json owner_rows_in_range(db::Connection& conn, std::string_view table, std::string_view columns,
                                   std::string_view range, std::string_view first_order, const std::string& owner,
                                   const std::string& lower, const std::string& upper, Map map) {
  auto stmt =
      conn.prepare(fmt::format("SELECT {} FROM {} WHERE user_id = ?1 AND {} ORDER BY {} ASC, created_at ASC, id ASC",
                               columns, table, range, first_order));
  stmt.bind_all(owner, lower, upper);
  nlohmann::json rows = nlohmann::json::array();
  while (stmt.step()) rows.push_back(map(stmt));
  return rows;
}

}  // namespace vantory::planning
