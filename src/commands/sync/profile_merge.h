#pragma once
// Merging a pulled cloud profile into the local `user_profile` row of the
// signed-in account: the row is created with safe defaults when missing, then
// every column the cloud row supplies (from a fixed allow-list, the row's own
// field first, its "settings_data" object second) is copied. The five
// local-only columns are never written.
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "commands/sync/cloud_row_statements.h"

namespace vantory::commands::sync {

// Answers true when applied, false when the local profile is newer (skipped).
// Fails like every arm of the row apply (missing or foreign "auth_user_id", or
// the database's text for a value the table refuses).
bool apply_profile_row(StatementCache& sql, const std::string& owner, const nlohmann::json& row);

enum class ProfileColumnKind { Text, Json, Flag, Integer, Real };
struct MergedProfileColumn {
  std::string_view name;
  ProfileColumnKind kind;
};
// The allow-list in the order the update names its columns.
std::span<const MergedProfileColumn> merged_profile_columns();

}  // namespace vantory::commands::sync
