/*
 * Holds the constant list of synced entities and finds an entry by its type. The list has static
 * storage, so the spans and pointers handed out stay valid for the whole run.
 */
#include "commands/sync/sync_entities.h"

#include <array>

namespace vantory::commands::sync {
namespace {

// SyncEntity keeps only a span of its natural key, so the column names need arrays of their own
// that live as long as the list.
constexpr std::string_view kResponseKey[] = {"user_id", "question_key", "onboarding_version"};
constexpr std::string_view kConsentKey[] = {"user_id", "policy_version"};
constexpr std::string_view kActivityKey[] = {"time_entry_id"};
constexpr std::string_view kAppNameKey[] = {"user_id", "app_name"};

// Parents stand before the rows that wait for them: project before time_entry, and time_entry
// before activity_entry and app_entry.
constexpr std::array<SyncEntity, 12> kEntities = {{
    {"profile", "user_profile", "id", "updated_at", {}},
    {"onboarding_response", "onboarding_responses_local", "user_id", "answered_at", kResponseKey},
    {"privacy_consent", "privacy_consents_local", "user_id", "accepted_at", kConsentKey},
    {"client", "clients", "user_id", "updated_at", {}},
    {"project", "projects", "user_id", "updated_at", {}},
    {"time_entry", "time_entries", "user_id", "updated_at", {}},
    {"activity_entry", "activity_entries", "user_id", "updated_at", kActivityKey},
    {"app_entry", "app_entries", "user_id", "updated_at", {}},
    {"app_icon", "app_icons", "user_id", "updated_at", kAppNameKey},
    {"app_category", "app_category_map", "user_id", "updated_at", kAppNameKey},
    {"focus_template", "focus_templates", "user_id", "updated_at", {}},
    {"autostart_rule", "autostart_rules", "user_id", "updated_at", {}},
}};

}  // namespace

std::span<const SyncEntity> sync_entities() { return kEntities; }

// Compares the type and not the table: "time_entry" finds its entry, "time_entries" answers null.
const SyncEntity* find_sync_entity(std::string_view type) {
  for (const SyncEntity& entity : kEntities) {
    if (entity.type == type) return &entity;
  }
  return nullptr;
}

}  // namespace vantory::commands::sync
