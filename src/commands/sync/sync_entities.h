#pragma once
// The twelve synced entity types: which local table holds each, how its rows
// name their owner, which column stamps a change, and the natural key that
// identifies one logical row across devices. The one list the outbox, the
// snapshot and the pull all read.
#include <span>
#include <string_view>

namespace vantory::commands::sync {

struct SyncEntity {
  std::string_view type;          // "time_entry"
  std::string_view table;         // "time_entries"
  std::string_view owner_column;  // "user_id"; "id" for the profile row
  std::string_view stamp_column;  // "updated_at", or "answered_at" / "accepted_at"
  // Columns of the local UNIQUE constraint that matches rows across devices;
  // empty when the id alone identifies a row.
  std::span<const std::string_view> natural_key;
};

// All twelve, in snapshot order: profile, onboarding_response, privacy_consent,
// client, project, time_entry, activity_entry, app_entry, app_icon,
// app_category, focus_template, autostart_rule.
std::span<const SyncEntity> sync_entities();

// The entity of that type, or none for a type outside the twelve.
const SyncEntity* find_sync_entity(std::string_view type);

}  // namespace vantory::commands::sync
