/*
 * Runs the checkpoint command of a time entry. Arguments are read and checked first; then one
 * transaction reads the stored entry, merges the times, writes the entry, rolls it up and adds the
 * input counts. A call that does not throw answers null, so the caller cannot tell an ignored
 * heartbeat from a stored one.
 */
#include "commands/tracking/tracking_checkpoint_local.h"

#include <algorithm>

#include "app/log.h"
#include "commands/local_clock.h"
#include "commands/projects/project_rollups.h"
#include "commands/store_call.h"
#include "commands/time_args.h"
#include "commands/tracking/time_entry_store.h"
#include "commands/tracking/tracking_math.h"
#include "store/time_text.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

ActivityInterval read_interval(const ipc::Args& args) {
  // Absent and negative counts become 0, so an interval cannot lower the running totals.
  auto count = [&](const char* key) { return std::max<int64_t>(args.opt_integer(key).value_or(0), 0); };
  auto real = [&](const char* key) { return std::max(args.opt_number(key).value_or(0.0), 0.0); };
  return {count("leftClicks"), count("rightClicks"), count("middleClicks"), count("totalClicks"),
          count("keystrokes"), count("scrollCount"), real("mouseDistance"), real("intensity")};
}

json checkpoint_tracking_local(ipc::Call& call) {
  const auto& args = call.args;
  std::string id = args.text("id");
  auto end_time = args.opt_text("endTime");
  tracking::require_rfc3339("endTime", end_time);
  auto is_active = args.opt_boolean("isActive");
  // An absent isActive does not count as live, so the times of such a call are stored as given,
  // even when they are lower.
  bool live = !end_time && is_active == true;
  tracking::GivenTimes given{args.opt_integer("duration"), args.opt_integer("productiveTime"),
                             args.opt_integer("idleTime"), args.opt_integer("breakTime")};
  ActivityInterval interval = read_interval(args);

  return with_profile_bare_errors([&](db::Connection& conn) {
    db::Transaction tx(conn);
    std::string now = store::now_rfc3339();
    std::optional<int64_t> end_ms;
    if (end_time) end_ms = store::parse_rfc3339_ms(*end_time);
    CheckpointedEntry stored = read_checkpointed_entry(conn, id);

    // A heartbeat that arrives after the entry finished changes nothing but a zombie's flags.
    if (live && (stored.end_time || !stored.active)) {
      // An inactive entry without an end time is ignored as well; nothing was written for it, so
      // there is nothing to commit.
      if (stored.end_time) {
        finalize_zombie_flags(conn, id, *stored.end_time);
        tx.commit();
      }
      log::info("[TRACKING_CHECKPOINT] Ignoring stale active checkpoint for finalized entry {}", id);
      return json(nullptr);
    }

    tracking::CheckpointTimes t = tracking::checkpoint_times(stored.times, given, live);
    std::optional<int64_t> start_ms = store::unix_ms_from_timestamp(stored.start_at, stored.start_time);
    bool active_after = is_active ? *is_active : stored.active;
    write_checkpoint(conn, {id, t, end_time, args.opt_text("lastActivityAt"), active_after, now,
                            args.opt_integer("contextSwitchesCount"), start_ms, end_ms});

    // The roll-up follows write_checkpoint on the same connection, so what it reads of the entry
    // is already new, and one commit covers all the writes.
    projects::roll_up_entry(conn, id, now);
    add_activity_interval(conn, id, stored.user_id, interval, now);
    tx.commit();
    return json(nullptr);
  });
}

}  // namespace

void attach_tracking_checkpoint_local(ipc::BodyTable& table) {
  table.attach("checkpoint_tracking_local", checkpoint_tracking_local);
}

}  // namespace vantory::commands
