#pragma once
// The column lists of each entity type's upsert. Each runs after the newer
// test passed and reads the row's remaining fields (required ones in column
// order, so the first missing one is the one reported).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "commands/sync/cloud_row_statements.h"

namespace vantory::commands::sync {

struct CloudUpsert {
  const std::string& owner;
  const std::string& id;
  const nlohmann::json& row;
  const std::string& stamp;  // the row's updated_at, else the time of applying
};

void upsert_client(StatementCache& sql, const CloudUpsert& u);
// Also sets the project's client when the row names "client_id" at all.
void upsert_project(StatementCache& sql, const CloudUpsert& u);
void upsert_time_entry(StatementCache& sql, const CloudUpsert& u);
void upsert_activity_entry(StatementCache& sql, const CloudUpsert& u, const std::string& time_entry_id);
void upsert_app_entry(StatementCache& sql, const CloudUpsert& u, const std::string& time_entry_id);
// The two tables keyed by (user_id, app_name), `app_icons` with its
// `icon_key` and `app_category_map` with its `category`: the local row of
// that name takes the cloud's id.
void upsert_by_app_name(StatementCache& sql, const CloudUpsert& u, std::string_view table,
                        std::string_view value_column, const std::string& app_name);
void upsert_focus_template(StatementCache& sql, const CloudUpsert& u);
void upsert_autostart_rule(StatementCache& sql, const CloudUpsert& u);

}  // namespace vantory::commands::sync
