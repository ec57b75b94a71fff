/*
 * Connects the outbox and snapshot commands to the sync functions that do the work. The handlers
 * follow one path: read the arguments, resolve the active profile, run the work on the connection
 * given by with_profile_bare_errors, and answer JSON, which is null for the mark commands. The
 * owner is taken from the active identity and not from the arguments, so a call cannot choose
 * whose events it touches. An upload by batch claims events and then reports their ids as synced
 * or failed; an upload of the whole snapshot uses the snapshot marks, which take no ids.
 */
#include "commands/sync/sync_commands.h"

#include "commands/store_call.h"
#include "commands/sync/outbox_acknowledge.h"
#include "commands/sync/outbox_claim.h"
#include "commands/sync/outbox_stats.h"
#include "commands/sync/snapshot_marks.h"
#include "commands/sync/sync_snapshot.h"
#include "store/identity.h"
#include "store/time_text.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

// Every statement of these commands is restricted to the active user's events.
std::string active_owner() { return store::profile_key(store::resolve_active_identity()); }

json claim_sync_outbox_events(ipc::Call& call) {
  // With no limit given this is 200; a request for 900 becomes 500 and one for 0 becomes 1.
  int64_t limit = sync::claim_limit(call.args.opt_integer("limit"));
  std::string owner = active_owner();
  return with_profile_bare_errors([&](db::Connection& conn) {
    json out = json::array();
    for (const auto& event : sync::claim_outbox_events(conn, owner, limit, store::now_rfc3339())) {
      out.push_back(sync::to_json(event));
    }
    return out;
  });
}

json mark_sync_outbox_events_synced(ipc::Call& call) {
  const auto& ids = call.args.texts("eventIds");
  // An empty list answers before the identity is resolved or the profile opened.
  if (ids.empty()) return nullptr;
  std::string owner = active_owner();
  with_profile_bare_errors(
      [&](db::Connection& conn) { sync::mark_events_synced(conn, owner, ids, store::now_rfc3339()); });
  return nullptr;
}

json mark_sync_outbox_events_failed(ipc::Call& call) {
  const auto& ids = call.args.texts("eventIds");
  std::string error = sync::stored_error_text(call.args.text("error"));
  // Absent means true. An explicit false passes an increment of 0, so a failure can be recorded
  // without using up one of the tries before kAttemptLimit.
  int64_t increment = call.args.opt_boolean("countAttempt").value_or(true) ? 1 : 0;
  if (ids.empty()) return nullptr;
  std::string owner = active_owner();
  with_profile_bare_errors([&](db::Connection& conn) {
    sync::mark_events_failed(conn, owner, ids, error, increment, store::now_rfc3339());
  });
  return nullptr;
}

json get_sync_outbox_status(ipc::Call&) {
  std::string owner = active_owner();
  return with_profile_bare_errors(
      [&](db::Connection& conn) { return sync::to_json(sync::load_outbox_stats(conn, owner)); });
}

// Covers the owner's whole outbox, so held-back events and those at the attempt limit become
// syncing too, which a claim would leave alone.
json mark_sync_snapshot_syncing(ipc::Call&) {
  std::string owner = active_owner();
  with_profile_bare_errors(
      [&](db::Connection& conn) { sync::mark_snapshot_syncing(conn, owner, store::now_rfc3339()); });
  return nullptr;
}

json mark_sync_snapshot_synced(ipc::Call&) {
  std::string owner = active_owner();
  with_profile_bare_errors(
      [&](db::Connection& conn) { sync::mark_snapshot_synced(conn, owner, store::now_rfc3339()); });
  return nullptr;
}

// Unlike the failure mark by id, this has no countAttempt argument: each open event gets one more
// attempt.
json mark_sync_snapshot_failed(ipc::Call& call) {
  std::string error = sync::stored_error_text(call.args.text("error"));
  std::string owner = active_owner();
  with_profile_bare_errors(
      [&](db::Connection& conn) { sync::mark_snapshot_failed(conn, owner, error, store::now_rfc3339()); });
  return nullptr;
}

json get_sync_snapshot_local(ipc::Call& call) {
  store::ActiveIdentity identity = store::resolve_active_identity();
  const json* keys = call.args.opt_json("keys");
  return with_profile_bare_errors([&](db::Connection& conn) {
    // No keys means the full snapshot. Otherwise the keys are read into a filter that is passed by
    // address and lives only until this lambda returns.
    if (!keys) return sync::sync_snapshot(conn, identity);
    sync::SnapshotKeys filter = sync::read_snapshot_keys(*keys);
    return sync::sync_snapshot(conn, identity, &filter);
  });
}

}  // namespace

// The handlers have internal linkage, so other code reaches them only through the names attached
// here.
void attach_sync_outbox(ipc::BodyTable& table) {
  table.attach("claim_sync_outbox_events", claim_sync_outbox_events);
  table.attach("mark_sync_outbox_events_synced", mark_sync_outbox_events_synced);
  table.attach("mark_sync_outbox_events_failed", mark_sync_outbox_events_failed);
  table.attach("get_sync_outbox_status", get_sync_outbox_status);
  table.attach("mark_sync_snapshot_syncing", mark_sync_snapshot_syncing);
  table.attach("mark_sync_snapshot_synced", mark_sync_snapshot_synced);
  table.attach("mark_sync_snapshot_failed", mark_sync_snapshot_failed);
  table.attach("get_sync_snapshot_local", get_sync_snapshot_local);
}

}  // namespace vantory::commands
