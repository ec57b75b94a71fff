#pragma once
// The local day and wall-clock minute at the start of each quarter hour, read
// from the zone (TZ, as localtime_r reads it) once per quarter: offsets change
// only on quarter hours, so an instant's clock time is its quarter's plus the
// time since. The folds that place many instants ask one of these instead of
// the zone each time.
#include <cstdint>
#include <string>
#include <unordered_map>

namespace vantory::commands::app_usage {

class QuarterClock {
 public:
  static constexpr int64_t kQuarterMs = 900'000;

  struct Quarter {
    std::string date;  // "YYYY-MM-DD"
    int minute = 0;    // of the local day, at the quarter's start
  };

  // The start of the quarter hour holding `ms` (epoch milliseconds).
  static int64_t quarter_of(int64_t ms) {
    return (ms >= 0 ? ms / kQuarterMs : -((-ms + kQuarterMs - 1) / kQuarterMs)) * kQuarterMs;
  }

  // The quarter starting at `quarter_ms`, a multiple of kQuarterMs. The
  // reference stays valid as long as the clock does.
  const Quarter& at(int64_t quarter_ms);

 private:
  std::unordered_map<int64_t, Quarter> quarters_;
};

}  // namespace vantory::commands::app_usage
