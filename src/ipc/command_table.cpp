// The command table: names, modes, arguments in reading order.
#include "ipc/command_table.h"

#include <algorithm>
#include <array>

namespace vantory::ipc {
namespace {

using K = ArgKind;

// read_args walks each of these arrays front to back, so their order decides which bad key is
// answered: {"limit":"x"} fails on table, and limit is never looked at. Keys must match the
// payload's spelling exactly, and bodies ask for them by the same text, so a key renamed here must
// be renamed there too. The arrays must outlive every call, as they do at namespace scope, because
// Args keeps only a span over them.
constexpr ArgSpec a_get_table_rows[] = {{"table", K::Text}, {"limit", K::OptInt}};
// A call without pressed reads as an absent value, which opt_boolean tells apart from false; a
// call without inside fails.
constexpr ArgSpec a_widget_pointer_report[] = {{"inside", K::Bool}, {"pressed", K::OptBool}};
constexpr ArgSpec a_get_profile_storage_dir[] = {{"kind", K::OptText}};
// Required text must be present and a string, nothing more: an empty id or step still goes on to
// the body.
constexpr ArgSpec a_complete_onboarding[] = {{"id", K::Text}, {"step", K::Text}};
// Only the outer shape is checked at this point: an object or an array passes, and the body reads
// the members. The record name serves the error text, so a null request gives "invalid type: null,
// expected struct CreateUserRequest".
constexpr ArgSpec a_create_user[] = {{"request", K::Record, "CreateUserRequest"}};
// A missing id and a null id fail with different messages: "command delete_user missing required
// key id" against "invalid type: null, expected a string".
constexpr ArgSpec a_delete_user[] = {{"id", K::Text}};
constexpr ArgSpec a_get_user[] = {{"id", K::Text}};
constexpr ArgSpec a_update_onboarding_step[] = {{"id", K::Text}, {"step", K::Text}};
// id is read first, so a call with both arguments bad is answered about id. The profile members
// have to sit inside request; put beside id they are undeclared keys, which read_args never looks
// up.
constexpr ArgSpec a_update_user[] = {{"id", K::Text}, {"request", K::Record, "UpdateUserRequest"}};
// Only id is required, so a checkpoint can carry as few values as the caller likes. A key sent as
// 0 or false is present and differs from one left out or null. The counters take whole numbers,
// and 2.5 is refused as an invalid type; mouseDistance and intensity take fractions.
constexpr ArgSpec a_checkpoint_tracking_local[] = {{"id", K::Text},
                                                   {"duration", K::OptInt},
                                                   {"productiveTime", K::OptInt},
                                                   {"idleTime", K::OptInt},
                                                   {"breakTime", K::OptInt},
                                                   {"contextSwitchesCount", K::OptInt},
                                                   {"isActive", K::OptBool},
                                                   {"endTime", K::OptText},
                                                   {"lastActivityAt", K::OptText},
                                                   {"leftClicks", K::OptInt},
                                                   {"rightClicks", K::OptInt},
                                                   {"middleClicks", K::OptInt},
                                                   {"totalClicks", K::OptInt},
                                                   {"keystrokes", K::OptInt},
                                                   {"scrollCount", K::OptInt},
                                                   {"mouseDistance", K::OptNumber},
                                                   {"intensity", K::OptNumber}};
// Nothing is required, so an empty object reads as five absent values and the body starts from no
// input at all. A key of the wrong type still fails.
constexpr ArgSpec a_create_time_entry_local[] = {{"userId", K::OptText},
                                                 {"projectId", K::OptText},
                                                 {"entryType", K::OptText},
                                                 {"startTime", K::OptText},
                                                 {"templateId", K::OptText}};
constexpr ArgSpec a_get_active_time_entry_local[] = {{"userId", K::OptText}};
constexpr ArgSpec a_get_activity_entry_local[] = {{"timeEntryId", K::Text}};
// The range ends are plain required text: the reader neither parses them nor checks that startDate
// comes before endDate.
constexpr ArgSpec a_get_time_entries_range_local[] = {
    {"userId", K::OptText}, {"startDate", K::Text}, {"endDate", K::Text}};
constexpr ArgSpec a_get_today_time_entries_local[] = {{"userId", K::OptText}};
// Only JSON true and false pass; 1 and "true" are refused as invalid types.
constexpr ArgSpec a_set_mic_activity_enabled[] = {{"enabled", K::Bool}};
// Whole numbers from 0 up pass, and -1 is refused as an invalid value. The body must fetch this
// with uint64(), since integer() looks for a different variant alternative and would throw.
constexpr ArgSpec a_set_mic_probe_boundary[] = {{"boundarySeconds", K::Uint64}};
// Only id is required. duration and totalSeconds, productiveTime and productiveSeconds, idleTime
// and idleSeconds are separate keys to the reader, so one call may carry both of a pair; the
// reader does not choose between them.
constexpr ArgSpec a_update_time_entry_local[] = {{"id", K::Text},
                                                 {"endTime", K::OptText},
                                                 {"duration", K::OptInt},
                                                 {"isActive", K::OptBool},
                                                 {"productiveTime", K::OptInt},
                                                 {"idleTime", K::OptInt},
                                                 {"lastActivityAt", K::OptText},
                                                 {"totalSeconds", K::OptInt},
                                                 {"productiveSeconds", K::OptInt},
                                                 {"idleSeconds", K::OptInt},
                                                 {"breakTime", K::OptInt},
                                                 {"status", K::OptText},
                                                 {"lastHeartbeatAt", K::OptText}};
// An optional userId ahead of a required id changes nothing in the answer when both are left out:
// userId is recorded as absent and the failure names id.
constexpr ArgSpec a_archive_client_local[] = {{"userId", K::OptText}, {"id", K::Text}};
constexpr ArgSpec a_archive_project_local[] = {{"userId", K::OptText}, {"id", K::Text}};
constexpr ArgSpec a_complete_project_local[] = {{"userId", K::OptText}, {"id", K::Text}};
// name alone is required. defaultRate takes 50 as well as 12.5 and hands both on as doubles; a
// numeric string such as "50" is refused.
constexpr ArgSpec a_create_client_local[] = {{"userId", K::OptText},      {"name", K::Text},
                                             {"contactName", K::OptText}, {"email", K::OptText},
                                             {"notes", K::OptText},       {"defaultRate", K::OptNumber}};
constexpr ArgSpec a_create_project_local[] = {{"userId", K::OptText}, {"name", K::Text},
                                              {"color", K::OptText},  {"description", K::OptText},
                                              {"icon", K::OptText},   {"billingMethod", K::OptText},
                                              {"rate", K::OptNumber}, {"clientId", K::OptText}};
constexpr ArgSpec a_delete_client_local[] = {{"userId", K::OptText}, {"id", K::Text}};
constexpr ArgSpec a_delete_project_local[] = {{"userId", K::OptText}, {"id", K::Text}};
constexpr ArgSpec a_get_clients_local[] = {{"userId", K::OptText}};
constexpr ArgSpec a_get_project_entries_local[] = {{"userId", K::OptText}};
constexpr ArgSpec a_get_projects_local[] = {{"userId", K::OptText}};
// This limit is OptUint32, not the OptInt of get_table_rows: 0 and 4294967295 pass, while -1 and
// 4294967296 give an invalid value message naming u32.
constexpr ArgSpec a_get_tray_projects_local[] = {{"userId", K::OptText}, {"limit", K::OptUint32}};
constexpr ArgSpec a_restore_client_local[] = {{"userId", K::OptText}, {"id", K::Text}};
constexpr ArgSpec a_restore_project_local[] = {{"userId", K::OptText}, {"id", K::Text}};
// Because null and a missing key both read as absent, an empty string is the one way to send notes
// that are present but empty.
constexpr ArgSpec a_set_client_notes_local[] = {{"userId", K::OptText}, {"id", K::Text}, {"notes", K::OptText}};
constexpr ArgSpec a_set_project_client_local[] = {
    {"userId", K::OptText}, {"projectId", K::Text}, {"clientId", K::OptText}};
// name stays required on an update, so a caller that changes only the email must send the name
// again; update_project_local lets it be left out.
constexpr ArgSpec a_update_client_local[] = {{"userId", K::OptText},       {"id", K::Text},       {"name", K::Text},
                                             {"contactName", K::OptText},  {"email", K::OptText}, {"notes", K::OptText},
                                             {"defaultRate", K::OptNumber}};
// Only id is required here. A field sent as null cannot be told from one not sent, so null carries
// no separate request to clear it.
constexpr ArgSpec a_update_project_local[] = {
    {"userId", K::OptText},      {"id", K::Text},      {"name", K::OptText},   {"color", K::OptText},
    {"description", K::OptText}, {"icon", K::OptText}, {"status", K::OptText}, {"billingMethod", K::OptText},
    {"rate", K::OptNumber}};
constexpr ArgSpec a_delete_app_rule_local[] = {{"userId", K::OptText}, {"id", K::Text}};
// A null templateId reads the same as none, so the difference between the two can reach the body
// only through templateIsNull.
constexpr ArgSpec a_get_app_entries_range_local[] = {{"userId", K::OptText},     {"projectId", K::OptText},
                                                     {"startDate", K::Text},     {"endDate", K::Text},
                                                     {"templateId", K::OptText}, {"templateIsNull", K::OptBool}};
constexpr ArgSpec a_get_usage_rows_local[] = {{"userId", K::OptText}, {"startDate", K::Text}, {"endDate", K::Text}};
// nowMs arrives as a double, which holds whole numbers exactly up to 2^53, about 9.0e15; as an
// OptNumber it also accepts a fraction.
constexpr ArgSpec a_get_active_hours_local[] = {
    {"userId", K::OptText}, {"startDate", K::Text}, {"endDate", K::Text}, {"nowMs", K::OptNumber}};
constexpr ArgSpec a_get_active_days_local[] = {{"userId", K::OptText}, {"startDate", K::Text}, {"endDate", K::Text}};
constexpr ArgSpec a_get_range_summary_local[] = {
    {"userId", K::OptText}, {"startDate", K::Text}, {"endDate", K::Text}, {"nowMs", K::OptNumber}};
constexpr ArgSpec a_get_app_visits_local[] = {
    {"userId", K::OptText}, {"startDate", K::Text}, {"endDate", K::Text}, {"sessionsFrom", K::OptText}};
// The date range is optional here, unlike in get_app_entries_range_local, while scope and
// groupByWindow are not: a call without groupByWindow fails even if scope is present.
constexpr ArgSpec a_get_app_entries_summary_local[] = {
    {"userId", K::OptText},    {"projectId", K::OptText}, {"scope", K::Text},         {"groupByWindow", K::Bool},
    {"startDate", K::OptText}, {"endDate", K::OptText},   {"templateId", K::OptText}, {"templateIsNull", K::OptBool}};
constexpr ArgSpec a_get_app_icon_key_local[] = {{"userId", K::OptText}, {"appName", K::Text}, {"exePath", K::OptText}};
// appName is the one required key. lookbackDays is signed 64-bit and the reader sets no range for
// it, so the body sees 0 or a negative number as sent.
constexpr ArgSpec a_get_app_project_affinity_local[] = {{"userId", K::OptText},
                                                        {"appName", K::Text},
                                                        {"currentProjectId", K::OptText},
                                                        {"excludeTimeEntryId", K::OptText},
                                                        {"lookbackDays", K::OptInt}};
constexpr ArgSpec a_get_app_rules_local[] = {{"userId", K::OptText}};
// The four time totals are required, so an entry with no break still has to send breakTime as 0;
// null gives "invalid type: null, expected i64". The two intensities may be absent. The command is
// an ordered write, so its body runs on the main thread in arrival order.
constexpr ArgSpec a_insert_app_entry_local[] = {
    {"userId", K::OptText},         {"timeEntryId", K::Text},       {"projectId", K::OptText}, {"appName", K::Text},
    {"windowTitle", K::OptText},    {"iconKey", K::OptText},        {"startTime", K::Text},    {"endTime", K::OptText},
    {"duration", K::Int},           {"productiveTime", K::Int},     {"idleTime", K::Int},      {"breakTime", K::Int},
    {"avgIntensity", K::OptNumber}, {"peakIntensity", K::OptNumber}};
constexpr ArgSpec a_set_app_rule_project_local[] = {{"userId", K::OptText}, {"id", K::Text}, {"projectId", K::OptText}};
constexpr ArgSpec a_upsert_app_category_local[] = {{"userId", K::OptText}, {"appName", K::Text}, {"category", K::Text}};
// id is optional in this one, where deleting a rule or setting its project requires it: the body
// has to cope with a call that names only the app. triggerEnabled has no absent state and must be
// sent each time.
constexpr ArgSpec a_upsert_app_rule_local[] = {{"userId", K::OptText},
                                               {"id", K::OptText},
                                               {"appName", K::Text},
                                               {"exePath", K::OptText},
                                               {"triggerEnabled", K::Bool}};
constexpr ArgSpec a_create_plan_block_local[] = {{"userId", K::OptText},
                                                 {"projectId", K::OptText},
                                                 {"title", K::Text},
                                                 {"startTime", K::Text},
                                                 {"endTime", K::Text}};
constexpr ArgSpec a_create_task_local[] = {{"userId", K::OptText},
                                           {"title", K::Text},
                                           {"projectId", K::OptText},
                                           {"blockId", K::OptText},
                                           {"estimateMinutes", K::OptInt}};
constexpr ArgSpec a_create_workbook_note_local[] = {{"userId", K::OptText},      {"body", K::Text},
                                                    {"noteTime", K::OptText},    {"source", K::OptText},
                                                    {"timeEntryId", K::OptText}, {"projectId", K::OptText}};
constexpr ArgSpec a_delete_plan_block_local[] = {{"userId", K::OptText}, {"id", K::Text}};
constexpr ArgSpec a_delete_task_local[] = {{"userId", K::OptText}, {"id", K::Text}};
constexpr ArgSpec a_delete_workbook_note_local[] = {{"userId", K::OptText}, {"id", K::Text}};
constexpr ArgSpec a_get_open_tasks_local[] = {{"userId", K::OptText}};
constexpr ArgSpec a_get_plan_blocks_range_local[] = {
    {"userId", K::OptText}, {"startDate", K::Text}, {"endDate", K::Text}};
constexpr ArgSpec a_get_tasks_local[] = {{"userId", K::OptText}};
constexpr ArgSpec a_get_workbook_notes_range_local[] = {
    {"userId", K::OptText}, {"startDate", K::Text}, {"endDate", K::Text}};
// status is required although the date and both times are not, so {"id":"a","status":"x"} reads
// with plannedDate, startTime and endTime absent.
constexpr ArgSpec a_schedule_task_local[] = {{"userId", K::OptText},      {"id", K::Text},
                                             {"plannedDate", K::OptText}, {"startTime", K::OptText},
                                             {"endTime", K::OptText},     {"status", K::Text}};
// An empty list passes as an empty vector, while a missing or null taskIds fails. Order and
// repeats are kept, so ["a","a"] reaches the body as two items.
constexpr ArgSpec a_set_plan_block_tasks_local[] = {
    {"userId", K::OptText}, {"blockId", K::Text}, {"taskIds", K::TextList}};
constexpr ArgSpec a_update_plan_block_local[] = {{"userId", K::OptText},    {"id", K::Text},
                                                 {"projectId", K::OptText}, {"title", K::Text},
                                                 {"startTime", K::Text},    {"endTime", K::Text}};
// title and done are required, so ticking a task off resends its title. projectId and
// estimateMinutes left out arrive as absent, the same as null.
constexpr ArgSpec a_update_task_local[] = {{"userId", K::OptText}, {"id", K::Text},
                                           {"title", K::Text},     {"projectId", K::OptText},
                                           {"done", K::Bool},      {"estimateMinutes", K::OptInt}};
constexpr ArgSpec a_update_workbook_note_local[] = {{"userId", K::OptText},      {"id", K::Text},
                                                    {"body", K::Text},           {"noteTime", K::OptText},
                                                    {"timeEntryId", K::OptText}, {"projectId", K::OptText}};
// level is plain text, so the reader accepts any word; only NotificationType arguments are held to
// a fixed list.
constexpr ArgSpec a_append_interface_log[] = {{"level", K::Text}, {"line", K::Text}};
constexpr ArgSpec a_append_widget_log[] = {{"line", K::Text}};
constexpr ArgSpec a_dismiss_notification[] = {{"notificationId", K::Text}};
constexpr ArgSpec a_set_global_shortcut_enabled[] = {{"enabled", K::Bool}};
// The record name is only wording for the error message; nothing ties it to a C++ type, so a
// renamed struct needs this string changed by hand.
constexpr ArgSpec a_set_tray_quick_actions[] = {{"model", K::Record, "TrayQuickActionsModel"}};
constexpr ArgSpec a_show_notification[] = {{"config", K::Record, "NotificationConfig"}};
// notificationType has to be one of the five lowercase words convert knows, so "Info" fails as an
// unknown variant. It is stored as text and read with text(). title and message are read first, so
// their errors are answered before it.
constexpr ArgSpec a_show_simple_notification[] = {
    {"title", K::Text}, {"message", K::Text}, {"notificationType", K::NotificationType}};
// progress is read as a double and narrowed to float by float32(); the reader sets no range, so a
// whole number such as 150 passes.
constexpr ArgSpec a_update_notification_progress[] = {{"notificationId", K::Text}, {"progress", K::Float32}};
// rows need only be an array: its elements are not looked at, and an empty one passes. The two
// cursor keys are read independently, so the reader accepts one without the other.
constexpr ArgSpec a_apply_cloud_sync_batch[] = {{"authUserId", K::Text},
                                                {"entityType", K::Text},
                                                {"rows", K::JsonList},
                                                {"cursorUpdatedAt", K::OptText},
                                                {"cursorId", K::OptText}};
constexpr ArgSpec a_claim_sync_outbox_events[] = {{"limit", K::OptInt}};
constexpr ArgSpec a_get_cloud_pull_state_local[] = {{"authUserId", K::Text}};
// keys accepts any JSON shape, so a body that needs a certain one has to check it; opt_json
// returns nullptr when it is missing or null.
constexpr ArgSpec a_get_sync_snapshot_local[] = {{"keys", K::OptJson}};
constexpr ArgSpec a_link_auth_user[] = {
    {"authUserId", K::Text}, {"email", K::OptText}, {"displayName", K::OptText}, {"avatarUrl", K::OptText}};
// One call covers a list of events with one error text. countAttempt has three states for the
// body: true, false and absent.
constexpr ArgSpec a_mark_sync_outbox_events_failed[] = {
    {"eventIds", K::TextList}, {"error", K::Text}, {"countAttempt", K::OptBool}};
constexpr ArgSpec a_mark_sync_outbox_events_synced[] = {{"eventIds", K::TextList}};
constexpr ArgSpec a_mark_sync_snapshot_failed[] = {{"error", K::Text}};
constexpr ArgSpec a_session_store[] = {{"refreshToken", K::Text}};
constexpr ArgSpec a_has_privacy_consent[] = {{"version", K::Text}};
constexpr ArgSpec a_save_onboarding_progress[] = {{"currentScreen", K::Text}};
// AnyJson lets null through as a real value, so a question can be answered with null; only a call
// without the value key fails, as "command save_onboarding_response missing required key value".
constexpr ArgSpec a_save_onboarding_response[] = {{"questionKey", K::Text}, {"value", K::AnyJson}};
constexpr ArgSpec a_save_privacy_consent[] = {{"version", K::Text}, {"textHash", K::Text}};
// retentionDays has no absent form, so this table supplies no default: a call without it fails
// before the body runs.
constexpr ArgSpec a_cleanup_retention_local[] = {{"userId", K::OptText}, {"retentionDays", K::Int}};
constexpr ArgSpec a_export_table_local[] = {
    {"userId", K::OptText}, {"table", K::Text}, {"format", K::Text}, {"filePath", K::Text}};
constexpr ArgSpec a_seed_mock_data_local[] = {{"days", K::OptInt}};
constexpr ArgSpec a_write_export_file[] = {{"filePath", K::Text}, {"contents", K::Text}};

// Why a command is Sync (its body runs on the main thread before the bridge's
// handler returns), as tagged on each Sync row:
//   main loop        touches GTK or X objects (windows, the tray menu, the key
//                    grab, GSettings), which live on the main thread only.
//   service          reads or sets a long-lived service's state under that
//                    service's own short lock; no store access.
//   fixed            answers a constant, a path or a refusal.
//   log              hands one line to a log (the app's output, the widget's file).
//   ordered write    a short write to the profile database that the interface
//                    sends in sequence (a start, then its checkpoints; an edit,
//                    then the next one): run at once, in arrival order. The pools
//                    keep no order between two tasks, so there a checkpoint could
//                    land before its start, or an older edit over a newer one.
//   read after write a read the interface makes right after its own writes (a
//                    day's entries after a stop, a project's totals after an
//                    edit): on the main thread it sees every write sent before it.
// Async and Blocking bodies are the ones that may wait (the keyring, the
// notification service, whole-table reads, sync batches, the planning store).
// The table export is one of them: it reads under the connection's lock alone,
// like the other Blocking reads, so a large export no longer holds the window;
// a store command sent meanwhile waits for the lock, as behind any long read.
constexpr CommandSpec kCommands[] = {
    {"get_table_rows", Mode::Sync, a_get_table_rows, ""},                    // fixed
    {"get_text_scale_factor", Mode::Sync, {}, ""},                           // main loop
    {"list_tables", Mode::Sync, {}, ""},                                     // fixed
    {"restart_app", Mode::Sync, {}, ""},                                     // main loop
    {"screen_capture_status", Mode::Sync, {}, ""},                           // fixed
    {"widget_pointer_report", Mode::Sync, a_widget_pointer_report, ""},      // service
    {"get_profile_storage_dir", Mode::Sync, a_get_profile_storage_dir, ""},  // fixed
    {"complete_onboarding", Mode::Async, a_complete_onboarding, ""},
    {"create_user", Mode::Async, a_create_user, ""},
    {"delete_user", Mode::Async, a_delete_user, ""},
    {"get_all_users", Mode::Async, {}, ""},
    {"get_current_user", Mode::Blocking, {}, "current user read"},
    {"get_user", Mode::Async, a_get_user, ""},
    {"update_onboarding_step", Mode::Async, a_update_onboarding_step, ""},
    {"update_user", Mode::Async, a_update_user, ""},
    {"checkpoint_tracking_local", Mode::Sync, a_checkpoint_tracking_local, ""},  // ordered write
    {"create_time_entry_local", Mode::Sync, a_create_time_entry_local, ""},      // ordered write
    {"get_active_time_entry_local", Mode::Blocking, a_get_active_time_entry_local, "active time entry read"},
    {"get_activity_entry_local", Mode::Sync, a_get_activity_entry_local, ""},          // read after write
    {"get_activity_metrics", Mode::Sync, {}, ""},                                      // service
    {"get_last_activity_time", Mode::Sync, {}, ""},                                    // service
    {"get_mic_activity_status", Mode::Sync, {}, ""},                                   // service
    {"get_time_entries_range_local", Mode::Sync, a_get_time_entries_range_local, ""},  // read after write
    {"get_today_time_entries_local", Mode::Blocking, a_get_today_time_entries_local, "today time entries read"},
    {"reset_activity_metrics", Mode::Sync, {}, ""},                            // service
    {"set_mic_activity_enabled", Mode::Sync, a_set_mic_activity_enabled, ""},  // service
    {"set_mic_probe_boundary", Mode::Sync, a_set_mic_probe_boundary, ""},      // service
    {"start_activity_monitoring", Mode::Sync, {}, ""},                         // service
    {"start_metrics_tracking", Mode::Sync, {}, ""},                            // service
    {"stop_activity_monitoring", Mode::Sync, {}, ""},                          // service
    {"stop_metrics_tracking", Mode::Sync, {}, ""},                             // service
    {"update_time_entry_local", Mode::Sync, a_update_time_entry_local, ""},    // ordered write
    {"archive_client_local", Mode::Sync, a_archive_client_local, ""},          // ordered write
    {"archive_project_local", Mode::Sync, a_archive_project_local, ""},        // ordered write
    {"complete_project_local", Mode::Sync, a_complete_project_local, ""},      // ordered write
    {"create_client_local", Mode::Sync, a_create_client_local, ""},            // ordered write
    {"create_project_local", Mode::Sync, a_create_project_local, ""},          // ordered write
    {"delete_client_local", Mode::Sync, a_delete_client_local, ""},            // ordered write
    {"delete_project_local", Mode::Sync, a_delete_project_local, ""},          // ordered write
    {"get_clients_local", Mode::Blocking, a_get_clients_local, "clients read"},
    {"get_project_entries_local", Mode::Sync, a_get_project_entries_local, ""},  // read after write
    {"get_projects_local", Mode::Blocking, a_get_projects_local, "projects read"},
    {"get_tray_projects_local", Mode::Blocking, a_get_tray_projects_local, "tray projects read"},
    {"restore_client_local", Mode::Sync, a_restore_client_local, ""},                    // ordered write
    {"restore_project_local", Mode::Sync, a_restore_project_local, ""},                  // ordered write
    {"set_client_notes_local", Mode::Sync, a_set_client_notes_local, ""},                // ordered write
    {"set_project_client_local", Mode::Sync, a_set_project_client_local, ""},            // ordered write
    {"update_client_local", Mode::Sync, a_update_client_local, ""},                      // ordered write
    {"update_project_local", Mode::Sync, a_update_project_local, ""},                    // ordered write
    {"delete_app_rule_local", Mode::Sync, a_delete_app_rule_local, ""},                  // ordered write
    {"get_app_entries_range_local", Mode::Sync, a_get_app_entries_range_local, ""},      // read after write
    {"get_app_entries_summary_local", Mode::Sync, a_get_app_entries_summary_local, ""},  // read after write
    {"get_active_hours_local", Mode::Blocking, a_get_active_hours_local, "active hours read"},
    {"get_active_days_local", Mode::Blocking, a_get_active_days_local, "active days read"},
    {"get_usage_rows_local", Mode::Blocking, a_get_usage_rows_local, "usage rows read"},
    {"get_range_summary_local", Mode::Blocking, a_get_range_summary_local, "range summary read"},
    {"get_app_visits_local", Mode::Blocking, a_get_app_visits_local, "app visits read"},
    {"get_app_icon_key_local", Mode::Sync, a_get_app_icon_key_local, ""},  // read after write
    {"get_app_icons_dir_local", Mode::Sync, {}, ""},                       // fixed
    {"get_app_project_affinity_local", Mode::Blocking, a_get_app_project_affinity_local, "app affinity read"},
    {"get_app_rules_local", Mode::Blocking, a_get_app_rules_local, "app rules read"},
    {"insert_app_entry_local", Mode::Sync, a_insert_app_entry_local, ""},  // ordered write
    {"set_app_rule_project_local", Mode::Blocking, a_set_app_rule_project_local, "app rule project write"},
    {"upsert_app_category_local", Mode::Sync, a_upsert_app_category_local, ""},  // ordered write
    {"upsert_app_rule_local", Mode::Sync, a_upsert_app_rule_local, ""},          // ordered write
    {"create_plan_block_local", Mode::Blocking, a_create_plan_block_local, "plan block create"},
    {"create_task_local", Mode::Blocking, a_create_task_local, "task create"},
    {"create_workbook_note_local", Mode::Blocking, a_create_workbook_note_local, "workbook note create"},
    {"delete_plan_block_local", Mode::Blocking, a_delete_plan_block_local, "plan block delete"},
    {"delete_task_local", Mode::Blocking, a_delete_task_local, "task delete"},
    {"delete_workbook_note_local", Mode::Blocking, a_delete_workbook_note_local, "workbook note delete"},
    {"get_open_tasks_local", Mode::Blocking, a_get_open_tasks_local, "open tasks read"},
    {"get_plan_blocks_range_local", Mode::Blocking, a_get_plan_blocks_range_local, "plan blocks read"},
    {"get_tasks_local", Mode::Blocking, a_get_tasks_local, "tasks read"},
    {"get_workbook_notes_range_local", Mode::Blocking, a_get_workbook_notes_range_local, "workbook notes read"},
    {"schedule_task_local", Mode::Blocking, a_schedule_task_local, "task schedule"},
    {"set_plan_block_tasks_local", Mode::Blocking, a_set_plan_block_tasks_local, "plan block tasks"},
    {"update_plan_block_local", Mode::Blocking, a_update_plan_block_local, "plan block update"},
    {"update_task_local", Mode::Blocking, a_update_task_local, "task update"},
    {"update_workbook_note_local", Mode::Blocking, a_update_workbook_note_local, "workbook note update"},
    {"append_interface_log", Mode::Sync, a_append_interface_log, ""},  // log
    {"append_widget_log", Mode::Sync, a_append_widget_log, ""},        // log
    {"clear_all_notifications", Mode::Async, {}, ""},
    {"dismiss_notification", Mode::Async, a_dismiss_notification, ""},
    {"get_active_app_window", Mode::Sync, {}, ""},  // main loop
    {"get_active_notifications", Mode::Async, {}, ""},
    {"get_foreground_window_anchor", Mode::Sync, {}, ""},  // main loop
    {"get_global_shortcut_status", Mode::Sync, {}, ""},    // main loop
    {"open_screen_capture_settings", Mode::Async, {}, ""},
    {"raise_widget_window", Mode::Sync, {}, ""},         // main loop
    {"repair_window_transparency", Mode::Sync, {}, ""},  // main loop
    {"request_screen_capture", Mode::Async, {}, ""},
    {"set_global_shortcut_enabled", Mode::Sync, a_set_global_shortcut_enabled, ""},  // main loop
    {"set_tray_quick_actions", Mode::Sync, a_set_tray_quick_actions, ""},            // main loop
    {"show_notification", Mode::Async, a_show_notification, ""},
    {"show_simple_notification", Mode::Async, a_show_simple_notification, ""},
    {"update_notification_progress", Mode::Async, a_update_notification_progress, ""},
    {"widget_zorder_report", Mode::Sync, {}, ""},  // main loop
    {"apply_cloud_sync_batch", Mode::Blocking, a_apply_cloud_sync_batch, "cloud sync apply"},
    {"claim_sync_outbox_events", Mode::Blocking, a_claim_sync_outbox_events, "sync outbox claim"},
    {"clear_identity_cache", Mode::Blocking, {}, "clear identity cache"},
    {"device_has_linked_account", Mode::Blocking, {}, "device link check"},
    {"get_canonical_user_id", Mode::Blocking, {}, "canonical user"},
    {"get_cloud_pull_state_local", Mode::Blocking, a_get_cloud_pull_state_local, "cloud pull state"},
    {"get_sync_outbox_status", Mode::Blocking, {}, "sync outbox status"},
    {"get_sync_snapshot_local", Mode::Blocking, a_get_sync_snapshot_local, "sync snapshot"},
    {"link_auth_user", Mode::Blocking, a_link_auth_user, "link auth"},
    {"mark_sync_outbox_events_failed", Mode::Blocking, a_mark_sync_outbox_events_failed,
     "sync outbox event failure mark"},
    {"mark_sync_outbox_events_synced", Mode::Blocking, a_mark_sync_outbox_events_synced, "sync outbox event mark"},
    {"mark_sync_snapshot_failed", Mode::Blocking, a_mark_sync_snapshot_failed, "sync snapshot failure mark"},
    {"mark_sync_snapshot_synced", Mode::Blocking, {}, "sync snapshot mark"},
    {"mark_sync_snapshot_syncing", Mode::Blocking, {}, "sync snapshot syncing mark"},
    {"session_clear", Mode::Blocking, {}, "keychain clear"},
    {"session_load", Mode::Blocking, {}, "keychain load"},
    {"session_store", Mode::Blocking, a_session_store, "keychain store"},
    {"unlink_auth_user", Mode::Sync, {}, ""},                        // fixed
    {"has_privacy_consent", Mode::Sync, a_has_privacy_consent, ""},  // read after write
    {"load_onboarding_progress", Mode::Blocking, {}, "onboarding progress read"},
    {"mark_onboarding_complete", Mode::Sync, {}, ""},                          // ordered write
    {"reset_onboarding_progress", Mode::Sync, {}, ""},                         // ordered write
    {"save_onboarding_progress", Mode::Sync, a_save_onboarding_progress, ""},  // ordered write
    {"save_onboarding_response", Mode::Sync, a_save_onboarding_response, ""},  // ordered write
    {"save_privacy_consent", Mode::Sync, a_save_privacy_consent, ""},          // ordered write
    {"cleanup_retention_local", Mode::Sync, a_cleanup_retention_local, ""},    // ordered write
    {"clear_mock_data_local", Mode::Sync, {}, ""},                             // fixed
    {"export_table_local", Mode::Blocking, a_export_table_local, "table export"},
    {"seed_mock_data_local", Mode::Sync, a_seed_mock_data_local, ""},  // fixed
    {"write_export_file", Mode::Sync, a_write_export_file, ""},        // ordered write
};

// BodyTable sizes its array by kCommandCount and indexes it with positions in this table, so the
// two must agree; adding or removing a row means changing the constant too.
static_assert(std::size(kCommands) == kCommandCount);

// Length in bytes of the longest names in the table, such as mark_sync_outbox_events_failed. start
// is sized from it, and find_command refuses longer names outright.
constexpr size_t kMaxLength = 30;

// Command indices grouped by name length, so a lookup compares only the names
// of one length and never allocates.
struct LengthIndex {
  // Table indices, those of the shortest names first and in table order within one length. A
  // uint8_t holds indices up to 255.
  std::array<uint8_t, std::size(kCommands)> order{};
  // start[n] is where the names of length n begin in order, and start[n + 1] is where they end.
  // The lookup for length 30 reads start[31], hence the two extra elements.
  std::array<uint8_t, kMaxLength + 2> start{};
};

// Runs at compile time, scanning the whole table once for each length from 0 to 30 and appending
// the matches. Counting rows from 0, the shortest name, get_user at row 12, goes to order[0]; no
// name has 9 or 10 bytes, so start[9] to start[11] are 1; the five names of 11 bytes fill order[1]
// to order[5] with 2, 3, 8, 9 and 14, and start[12] is 6.
constexpr LengthIndex build_index() {
  LengthIndex index;
  size_t n = 0;
  for (size_t len = 0; len <= kMaxLength; ++len) {
    // Recorded even when no name has this length, which makes start[len] equal to start[len + 1]
    // and gives an empty search range.
    index.start[len] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < std::size(kCommands); ++i) {
      if (kCommands[i].name.size() == len) index.order[n++] = static_cast<uint8_t>(i);
    }
  }
  index.start[kMaxLength + 1] = static_cast<uint8_t>(n);
  return index;
}

constexpr LengthIndex kIndex = build_index();
// A name over kMaxLength is never placed, so the total falls short. More than 255 rows would fail
// here too, because the count no longer fits its uint8_t.
static_assert(kIndex.start[kMaxLength + 1] == std::size(kCommands), "a command name is longer than 30 bytes");

}  // namespace

// The span views static data and stays valid for the whole run. Its positions are the indices that
// find_command returns.
std::span<const CommandSpec> command_table() { return kCommands; }

// An unknown name gives nullopt rather than an error, leaving the answer to the caller;
// BodyTable::attach turns it into an exception. For update_user, length 11 selects order[1] to
// order[5], and the fifth comparison matches and returns 14.
std::optional<size_t> find_command(std::string_view name) {
  // The upper bound keeps start[size + 1] inside the array. The lower one only saves work, since
  // no name is shorter than get_user's 8 bytes, but a shorter command added later would not be
  // found until it is lowered.
  if (name.size() < 8 || name.size() > kMaxLength) return std::nullopt;
  for (size_t i = kIndex.start[name.size()]; i < kIndex.start[name.size() + 1]; ++i) {
    // The comparison is exact and case-sensitive. Two rows with the same name would always resolve
    // to the earlier one, as order keeps table order within a length.
    if (kCommands[kIndex.order[i]].name == name) return kIndex.order[i];
  }
  return std::nullopt;
}

}  // namespace vantory::ipc
