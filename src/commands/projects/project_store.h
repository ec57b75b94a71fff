#pragma once
// Project rows as the project and client commands read and edit them. All of
// it runs on the caller's locked connection, inside the caller's transaction.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/db.h"

namespace vantory::projects {

// The fifteen `projects` columns of the `Project` record, in its order.
extern const std::string_view kProjectColumns;

struct Project {
  std::string id;
  std::string user_id;
  std::string name;
  std::string color;
  std::optional<std::string> description;
  std::optional<std::string> icon;
  std::string billing_method;
  std::optional<double> rate;
  std::string status;
  std::optional<std::string> archived_at;
  std::string created_at;
  std::string updated_at;
  int64_t synced = 0;
  int64_t sync_version = 1;
  std::optional<std::string> client_id;
};

// A row selected with kProjectColumns.
Project map_project_row(const db::Statement& stmt);
nlohmann::json to_json(const Project& project);
// A `project_entries` row, its ten columns in table order.
nlohmann::json map_project_entry_row(const db::Statement& stmt);

// The user's project; "project not found" when there is none.
Project load_project(db::Connection& conn, std::string_view user_id, std::string_view project_id);
bool client_exists(db::Connection& conn, std::string_view user_id, std::string_view client_id);
// True while an entry of the project is running (active, RUNNING or without an end).
bool project_has_running_entry(db::Connection& conn, std::string_view user_id, std::string_view project_id);

// True when the project was deleted on this profile: a tombstone names it and
// no row of that id is left.
bool project_deleted_here(db::Connection& conn, std::string_view user_id, std::string_view project_id);

// A project known only by its id (a start names one before it is stored here):
// a placeholder named by the id, and its empty totals row. Rows already there
// are kept as they are.
void ensure_placeholder_project(db::Connection& conn, std::string_view user_id, std::string_view project_id,
                                std::string_view now);

// Trimmed text, or none when absent or blank.
std::optional<std::string> non_empty_trimmed(const std::optional<std::string>& value);

// The partial edit of a project: absent fields keep the stored value.
struct ProjectUpdate {
  std::optional<std::string> name;
  std::optional<std::string> color;
  std::optional<std::string> description;
  std::optional<std::string> icon;
  std::optional<std::string> status;
  std::optional<std::string> billing_method;
  std::optional<double> rate;
};

// The whole edit rule set; a changed billing method or rate reprices the
// project's totals (full recalculation) in the same transaction.
void update_project(db::Connection& conn, std::string_view user_id, std::string_view project_id,
                    const ProjectUpdate& update);

// The tray's projects: active ones, the latest tracked first, then the newest.
// The limit is held between 1 and 10.
nlohmann::json list_tray_projects(db::Connection& conn, std::string_view user_id, uint32_t limit);

// A new active project as create writes it (its created_at stamps both times),
// and its empty totals row.
void insert_project(db::Connection& conn, const Project& project);

// The project goes; its tracked time, segments and rules stay, moved to no
// project, and its queued uploads go. Returns {moved_entries, moved_seconds}.
nlohmann::json delete_project(db::Connection& conn, std::string_view owner, std::string_view id);

// The user's projects, the newest first.
nlohmann::json list_projects(db::Connection& conn, std::string_view owner);
// The totals rows of the user's projects, the newest project first.
nlohmann::json list_project_entries(db::Connection& conn, std::string_view owner);

}  // namespace vantory::projects
