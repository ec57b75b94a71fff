#pragma once
// The time accounting of the tracking commands as pure functions: closing an
// entry left open at its last saved length, and the totals a checkpoint
// writes. Every sum and product saturates at the signed 64-bit limits, so no
// stored total, and nothing derived from one, ever overflows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantory::tracking {

int64_t saturating_add(int64_t a, int64_t b);
int64_t saturating_sub(int64_t a, int64_t b);
int64_t saturating_mul(int64_t a, int64_t b);

// An entry with no end time, as the closers read it.
struct OpenEntry {
  std::string id;
  std::string start_time;
  std::optional<int64_t> start_at;     // epoch ms
  std::optional<int64_t> duration_ms;  // saved length, ms
  std::optional<int64_t> duration;     // saved length, seconds
};

struct EntryClose {
  int64_t start_ms = 0;
  int64_t end_ms = 0;
  std::string end_text;
  int64_t length_ms = 0;
  int64_t length_s = 0;
};

// Where an open entry ends: its start plus its last saved length, never later.
//
//   start ──── saved length ────┤ last checkpoint      ┊ program ended
//   closed:  [start,            end]                  (the rest is not counted)
//
// The start is `start_at`, else `start_time` as RFC 3339; none when neither
// reads, and the entry stays open. The length is `duration_ms` when above 0,
// else 1000 x `duration` (negative as 0), else 0. An end beyond the calendar
// takes `now_text`.
std::optional<EntryClose> plan_entry_close(const OpenEntry& entry, std::string_view now_text);

// The stored times a checkpoint starts from.
struct StoredTimes {
  int64_t productive = 0;
  int64_t idle = 0;
  int64_t brk = 0;
  std::optional<int64_t> duration;
};

// The times a checkpoint was given (absent keys are none).
struct GivenTimes {
  std::optional<int64_t> duration;
  std::optional<int64_t> productive;
  std::optional<int64_t> idle;
  std::optional<int64_t> brk;
};

// What a checkpoint writes.
struct CheckpointTimes {
  std::optional<int64_t> duration;  // none: no total known (stays NULL)
  int64_t productive = 0;
  int64_t idle = 0;
  int64_t brk = 0;
  int64_t total_seconds = 0;
  int64_t duration_ms = 0;
  int64_t productive_ms = 0;
  int64_t idle_ms = 0;
  int64_t break_ms = 0;
};

// Components are taken at 0 or more; a live heartbeat never lowers one, a
// plain checkpoint stores it as given. With any component given the total is
// their sum and `duration` is ignored; otherwise the total is the given
// duration (0 or more), else the stored one. `duration_ms` is the sum of the
// component milliseconds when that is above 0, else 1000 x the total.
CheckpointTimes checkpoint_times(const StoredTimes& stored, const GivenTimes& given, bool live_heartbeat);

}  // namespace vantory::tracking
