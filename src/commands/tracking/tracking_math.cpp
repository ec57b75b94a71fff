/*
 * Works out entry times from plain values, without touching the database. plan_entry_close and
 * checkpoint_times both build on the saturating helpers, so a huge stored value stops at a 64-bit
 * limit and does not wrap round.
 */
#include "commands/tracking/tracking_math.h"

#include <algorithm>
#include <limits>

#include "store/time_text.h"

namespace vantory::tracking {
namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
}  // namespace

int64_t saturating_add(int64_t a, int64_t b) {
  int64_t out = 0;
  // A sum can overflow only when both terms have the same sign, so the sign of b tells which limit
  // was passed.
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? kMax : kMin;
  return out;
}

int64_t saturating_sub(int64_t a, int64_t b) {
  int64_t out = 0;
  // Taking away a negative b can only pass the upper limit, a positive b only the lower one.
  if (__builtin_sub_overflow(a, b, &out)) return b < 0 ? kMax : kMin;
  return out;
}

int64_t saturating_mul(int64_t a, int64_t b) {
  int64_t out = 0;
  if (__builtin_mul_overflow(a, b, &out)) return (a < 0) != (b < 0) ? kMin : kMax;
  return out;
}

std::optional<EntryClose> plan_entry_close(const OpenEntry& entry, std::string_view now_text) {
  auto start = store::unix_ms_from_timestamp(entry.start_at, entry.start_time);
  if (!start) return std::nullopt;
  EntryClose close;
  close.start_ms = *start;
  // With no duration_ms, a duration of 90 and a start of 1,000,000 ms, the length is 90,000 ms,
  // the end 1,090,000 ms and length_s 90.
  if (entry.duration_ms && *entry.duration_ms > 0) {
    close.length_ms = *entry.duration_ms;
  } else if (entry.duration) {
    close.length_ms = saturating_mul(std::max<int64_t>(*entry.duration, 0), 1000);
  }
  close.end_ms = saturating_add(close.start_ms, close.length_ms);
  auto end_text = store::timestamp_from_unix_ms(close.end_ms);
  close.end_text = end_text ? *end_text : std::string(now_text);
  close.length_s = std::max<int64_t>(close.length_ms / 1000, 0);
  return close;
}

CheckpointTimes checkpoint_times(const StoredTimes& stored, const GivenTimes& given, bool live_heartbeat) {
  auto component = [&](std::optional<int64_t> value, int64_t kept) {
    if (!value) return kept;
    int64_t taken = std::max<int64_t>(*value, 0);
    return live_heartbeat ? std::max(kept, taken) : taken;
  };
  // Example: productive 100, idle 20 and break 0 are stored, and a live heartbeat gives productive
  // 90 and idle 30. The result is 100, 30 and 0, so duration is 130 and duration_ms 130,000. A
  // plain checkpoint takes the 90, which makes duration 120.
  CheckpointTimes out;
  out.productive = component(given.productive, stored.productive);
  out.idle = component(given.idle, stored.idle);
  out.brk = component(given.brk, stored.brk);
  if (given.productive || given.idle || given.brk) {
    int64_t brk = given.brk ? out.brk : std::max<int64_t>(stored.brk, 0);
    out.duration =
        saturating_add(saturating_add(std::max<int64_t>(out.productive, 0), std::max<int64_t>(out.idle, 0)), brk);
  } else if (given.duration) {
    out.duration = std::max<int64_t>(*given.duration, 0);
  } else {
    out.duration = stored.duration;
  }
  out.total_seconds = out.duration.value_or(0);
  out.productive_ms = saturating_mul(out.productive, 1000);
  out.idle_ms = saturating_mul(out.idle, 1000);
  out.break_ms = saturating_mul(out.brk, 1000);
  int64_t parts = saturating_add(saturating_add(out.productive_ms, out.idle_ms), out.break_ms);
  out.duration_ms = parts > 0 ? parts : saturating_mul(out.total_seconds, 1000);
  return out;
}

}  // namespace vantory::tracking
