/*
 * Checks the arithmetic behind entry times directly, with no host and no database. The first test
 * covers the saturating operations, which hold at the 64-bit limits where plain signed arithmetic
 * would overflow. The second covers the plan for closing an entry left open, the third the merge
 * of a checkpoint's times into the stored ones. Both work from tables of hand-worked cases, and
 * their extreme rows rely on the same saturation.
 */
#include "commands/tracking/tracking_math.h"

#include <gtest/gtest.h>

#include <limits>

namespace vantory::tracking {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(TrackingMath, SaturatingArithmetic) {
  EXPECT_EQ(saturating_add(kMax, 1), kMax);
  EXPECT_EQ(saturating_add(kMin, -1), kMin);
  EXPECT_EQ(saturating_add(2, 3), 5);
  EXPECT_EQ(saturating_sub(kMin, 1), kMin);
  EXPECT_EQ(saturating_sub(kMax, -1), kMax);
  // Negating the smallest value gives one more than the largest, so even 0 minus kMin has to
  // saturate.
  EXPECT_EQ(saturating_sub(0, kMin), kMax);
  // A 999th of the limit times 1000 lands just past the limit, so this catches a bound that is
  // only slightly off.
  EXPECT_EQ(saturating_mul(kMax / 999, 1000), kMax);
  EXPECT_EQ(saturating_mul(kMin / 999, 1000), kMin);
  EXPECT_EQ(saturating_mul(-7, 1000), -7000);
}

TEST(TrackingMath, OpenEntryClosesAtItsLastSavedLength) {
  struct Case {
    const char* name;
    // The values are id, start text, start in ms, length in ms and length in seconds, in that
    // order.
    OpenEntry entry;
    std::optional<int64_t> start_ms, end_ms, length_ms, length_s;
    const char* end_text;
  };
  // The fallback end text. It differs from every computed end, so a case that shows it really took
  // the fallback.
  const char* now = "2030-01-01T00:00:00+00:00";
  // A stored start in ms is used even when the text is unreadable: 1'000'000 + 90'500 = 1'090'500,
  // and the whole seconds drop the half, giving 90. The seconds count only when the ms length is
  // not positive. Huge seconds saturate once turned into ms, so length_s comes back as kMax /
  // 1000. An end too far for a date keeps its saturated number and only its text becomes now.
  const Case cases[] = {
      {"ms length wins",
       {"a", "x", 1'000'000, 90'500, 12},
       1'000'000,
       1'090'500,
       90'500,
       90,
       "1970-01-01T00:18:10.500+00:00"},
      {"seconds when ms is 0",
       {"b", "1970-01-01T00:00:00Z", std::nullopt, 0, 90},
       0,
       90'000,
       90'000,
       90,
       "1970-01-01T00:01:30+00:00"},
      {"95.5 s",
       {"c", "1970-01-01T00:00:00Z", std::nullopt, 95'500, std::nullopt},
       0,
       95'500,
       95'500,
       95,
       "1970-01-01T00:01:35.500+00:00"},
      {"no length closes at the start",
       {"d", "1970-01-01T00:00:10Z", std::nullopt, std::nullopt, std::nullopt},
       10'000,
       10'000,
       0,
       0,
       "1970-01-01T00:00:10+00:00"},
      {"negative seconds count as 0",
       {"e", "1970-01-01T00:00:00Z", std::nullopt, -5, -30},
       0,
       0,
       0,
       0,
       "1970-01-01T00:00:00+00:00"},
      {"offset start is its UTC instant",
       {"f", "1970-01-01T02:00:00+02:00", std::nullopt, 0, 60},
       0,
       60'000,
       60'000,
       60,
       "1970-01-01T00:01:00+00:00"},
      {"huge seconds saturate", {"g", "x", 0, 0, kMax}, 0, kMax, kMax, kMax / 1000, now},
      {"end past the calendar takes now", {"h", "x", kMax - 10, 1'000, std::nullopt}, kMax - 10, kMax, 1'000, 1, now},
  };
  for (const auto& c : cases) {
    auto plan = plan_entry_close(c.entry, now);
    ASSERT_TRUE(plan) << c.name;
    EXPECT_EQ(plan->start_ms, c.start_ms) << c.name;
    EXPECT_EQ(plan->end_ms, c.end_ms) << c.name;
    EXPECT_EQ(plan->length_ms, c.length_ms) << c.name;
    EXPECT_EQ(plan->length_s, c.length_s) << c.name;
    EXPECT_EQ(plan->end_text, c.end_text) << c.name;
  }
  // With no start in ms and an unreadable text there is no plan at all, even though both lengths
  // are set.
  EXPECT_FALSE(plan_entry_close({"z", "yesterday", std::nullopt, 1'000, 1}, now));
}

TEST(TrackingMath, CheckpointTimes) {
  struct Case {
    const char* name;
    // The field order differs: stored times are productive, idle, break, duration, while given
    // times begin with the duration.
    StoredTimes stored;
    GivenTimes given;
    // A live checkpoint can only raise a component; a final one may also lower it.
    bool live;
    // Stays empty when neither side has a duration, while total_seconds is then 0.
    std::optional<int64_t> duration;
    int64_t productive, idle, brk, total_seconds, duration_ms;
  };
  // In the first case productive keeps 100 over 90, idle rises from 20 to 30 and the break stays
  // 5, so the sum is 135. Once a component is given, the sum replaces any duration sent along: 10
  // + 20 + 30 = 60, not 999. A duration sent alone is taken as it is and leaves the components
  // alone.
  const Case cases[] = {
      {"live never lowers a component",
       {100, 20, 5, 125},
       {std::nullopt, 90, 30, std::nullopt},
       true,
       135,
       100,
       30,
       5,
       135,
       135'000},
      {"final checkpoint may lower", {100, 20, 5, 125}, {std::nullopt, 90, 10, 0}, false, 100, 90, 10, 0, 100, 100'000},
      {"components ignore duration", {0, 0, 0, std::nullopt}, {999, 10, 20, 30}, false, 60, 10, 20, 30, 60, 60'000},
      {"negative components count 0", {0, 0, 0, std::nullopt}, {std::nullopt, -5, -5, -5}, false, 0, 0, 0, 0, 0, 0},
      {"duration alone keeps components; ms from them",
       {40, 20, 0, 10},
       {300, std::nullopt, std::nullopt, std::nullopt},
       true,
       300,
       40,
       20,
       0,
       300,
       60'000},
      {"duration alone with no parts: ms from the total",
       {0, 0, 0, 10},
       {300, std::nullopt, std::nullopt, std::nullopt},
       false,
       300,
       0,
       0,
       0,
       300,
       300'000},
      {"negative duration counts 0",
       {0, 0, 0, 10},
       {-3, std::nullopt, std::nullopt, std::nullopt},
       false,
       0,
       0,
       0,
       0,
       0,
       0},
      {"nothing given keeps the stored duration", {0, 0, 0, 77}, {}, true, 77, 0, 0, 0, 77, 77'000},
      {"nothing given and no duration", {0, 0, 0, std::nullopt}, {}, false, std::nullopt, 0, 0, 0, 0, 0},
      {"stored negative break counts 0 in the sum",
       {10, 0, -4, std::nullopt},
       {std::nullopt, 10, std::nullopt, std::nullopt},
       false,
       10,
       10,
       0,
       -4,
       10,
       10'000 - 4'000},
      {"sums and ms saturate",
       {0, 0, 0, std::nullopt},
       {std::nullopt, kMax, kMax, kMax},
       false,
       kMax,
       kMax,
       kMax,
       kMax,
       kMax,
       kMax},
  };
  for (const auto& c : cases) {
    CheckpointTimes t = checkpoint_times(c.stored, c.given, c.live);
    EXPECT_EQ(t.duration, c.duration) << c.name;
    EXPECT_EQ(t.productive, c.productive) << c.name;
    EXPECT_EQ(t.idle, c.idle) << c.name;
    EXPECT_EQ(t.brk, c.brk) << c.name;
    EXPECT_EQ(t.total_seconds, c.total_seconds) << c.name;
    // The ms come from the components when there are some, so a lone duration of 300 over stored
    // 40 and 20 gives 60'000. With all components at 0 they come from the total, 300'000.
    EXPECT_EQ(t.duration_ms, c.duration_ms) << c.name;
  }
}

}  // namespace
}  // namespace vantory::tracking
