/*
 * Checks how a retention period in days becomes a cutoff in Unix milliseconds, with an empty
 * result for a period that reaches back too far.
 */
#include <gtest/gtest.h>

#include <limits>

#include "commands/data_tools/retention_cutoff.h"
#include "store/time_text.h"

namespace vantory::data_tools {
namespace {

TEST(RetentionCutoff, DaysBelowOneCountAsOneAndHugePeriodsAreRefused) {
  const int64_t now = 1'781'555'000'000;  // 2026-06-15T20:23:20Z
  const int64_t day = 86'400'000;
  EXPECT_EQ(retention_cutoff_ms(now, 30), now - 30 * day);
  EXPECT_EQ(retention_cutoff_ms(now, 1), now - day);
  EXPECT_EQ(retention_cutoff_ms(now, 0), now - day);
  EXPECT_EQ(retention_cutoff_ms(now, -5), now - day);
  EXPECT_EQ(retention_cutoff_ms(now, std::numeric_limits<int64_t>::min()), now - day);
  EXPECT_EQ(*store::timestamp_from_unix_ms(*retention_cutoff_ms(now, 2)), "2026-06-13T20:23:20+00:00");

  // The earliest writable moment is 0000-01-01T00:00:00Z, 719,528 days before 1970.
  const int64_t days_to_year_zero = 719'528 + now / day;
  // now / day is 20,619 whole days, so this cutoff is 20:23:20 on the first day of year 0, and one
  // day more falls before it.
  EXPECT_TRUE(retention_cutoff_ms(now, days_to_year_zero));
  EXPECT_FALSE(retention_cutoff_ms(now, days_to_year_zero + 1));
  EXPECT_FALSE(retention_cutoff_ms(now, std::numeric_limits<int64_t>::max()));
  // The first number of days whose milliseconds no longer fit into int64_t.
  EXPECT_FALSE(retention_cutoff_ms(now, std::numeric_limits<int64_t>::max() / day + 1));
}

}  // namespace
}  // namespace vantory::data_tools
