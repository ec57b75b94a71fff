/*
 * Raises negative parts to zero, then either grows the duration to their sum or gives the
 * remainder to idle.
 */
#include "commands/app_usage/segment_seconds.h"

#include <algorithm>
#include <limits>

namespace vantory::commands::app_usage {
namespace {

// Two values that are not negative can only overflow upwards, hence the single cap.
int64_t saturating_add(int64_t a, int64_t b) {  // both >= 0
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return std::numeric_limits<int64_t>::max();
  return sum;
}

}  // namespace

SegmentSeconds normalize_segment_seconds(SegmentSeconds in) {
  SegmentSeconds out;
  out.productive = std::max<int64_t>(in.productive, 0);
  out.idle = std::max<int64_t>(in.idle, 0);
  out.breaks = std::max<int64_t>(in.breaks, 0);
  int64_t parts = saturating_add(saturating_add(out.productive, out.idle), out.breaks);
  if (in.duration <= parts) {
    out.duration = parts;
  } else {
    out.duration = in.duration;
    // Here 0 <= parts < duration, so the difference is positive and cannot overflow.
    out.idle = saturating_add(out.idle, in.duration - parts);
  }
  return out;
}

}  // namespace vantory::commands::app_usage
