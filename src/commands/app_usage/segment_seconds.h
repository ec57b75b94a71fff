#pragma once
// The second counts of one usage segment, made to add up before they are stored.
#include <cstdint>

namespace vantory::commands::app_usage {

struct SegmentSeconds {
  int64_t duration = 0;
  int64_t productive = 0;
  int64_t idle = 0;
  int64_t breaks = 0;
};

// Negative parts become 0. When the parts add up to more than `duration`,
// `duration` grows to their sum; when they add up to less, the rest counts as
// idle. Sums saturate at the largest int64, so afterwards
// productive + idle + breaks == duration (saturated) and duration never shrinks
// (a negative duration with all parts 0 becomes 0).
//
//   duration 100, parts 30/10/0  ->  100, 30/70/0
//   duration  50, parts 40/20/5  ->   65, 40/20/5
SegmentSeconds normalize_segment_seconds(SegmentSeconds in);

}  // namespace vantory::commands::app_usage
