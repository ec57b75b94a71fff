/*
 * Checks the arithmetic that turns tracked seconds, a billing method and a rate into revenue and
 * an effective hourly rate. price_total works from the whole duration, while price_increment adds
 * one change in seconds to the revenue so far and takes the new total for the effective rate.
 * add_deltas moves the four time totals themselves. The functions are called directly with plain
 * values, with no host or database, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <limits>

#include "commands/projects/project_rollups.h"

namespace vantory::projects {
namespace {

TEST(ProjectPricing, FullForm) {
  struct Case {
    const char* name;
    std::optional<std::string> method;
    std::optional<double> rate;
    int64_t duration;
    std::optional<double> revenue, hourly;
  };
  // Revenue needs both a known method in lower case and a rate, otherwise both results are empty.
  // A fixed fee is owed even with no time, but then there are no hours to divide by, so the
  // effective rate is empty. An hourly project without time earns 0 and still shows its rate.
  const Case cases[] = {
      {"hourly 40 x 1.5 h", "hourly", 40.0, 5'400, 60.0, 40.0},
      {"hourly without entries", "hourly", 40.0, 0, 0.0, 40.0},
      {"fixed 1000 over 2.5 h", "fixed", 1'000.0, 9'000, 1'000.0, 400.0},
      {"fixed with no time", "fixed", 1'000.0, 0, 1'000.0, std::nullopt},
      {"hourly without rate", "hourly", std::nullopt, 5'400, std::nullopt, std::nullopt},
      {"fixed without rate", "fixed", std::nullopt, 5'400, std::nullopt, std::nullopt},
      {"none", "none", 40.0, 5'400, std::nullopt, std::nullopt},
      {"NULL method", std::nullopt, 40.0, 5'400, std::nullopt, std::nullopt},
      {"other case", "Hourly", 40.0, 5'400, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    Pricing p = price_total(c.method, c.rate, c.duration);
    EXPECT_EQ(p.revenue, c.revenue) << c.name;
    EXPECT_EQ(p.effective_hourly, c.hourly) << c.name;
  }
}

TEST(ProjectPricing, RunningFormAddsEachDeltaAtItsRate) {
  // Two heartbeats at 100 and 160 s: 100 s then 60 s, never 260.
  Pricing first = price_increment("hourly", 36.0, std::nullopt, 100, 100);
  // Stops here if the first step gave no revenue, since the value is dereferenced next.
  ASSERT_TRUE(first.revenue);
  // 100 / 3600 x 36 = 1.0.
  EXPECT_DOUBLE_EQ(*first.revenue, 1.0);
  // The new 60 s earn 0.6 on top of 1.0. Pricing the running total of 160 s instead would add 1.6
  // and give 2.6.
  Pricing second = price_increment("hourly", 36.0, first.revenue, 60, 160);
  EXPECT_DOUBLE_EQ(*second.revenue, 1.6);
  EXPECT_EQ(second.effective_hourly, 36.0);
  // A fall of 20 s lowers revenue by 20 / 3600 x rate, unclamped.
  Pricing fall = price_increment("hourly", 36.0, 1.6, -20, 140);
  EXPECT_DOUBLE_EQ(*fall.revenue, 1.4);
  // The last argument is the total after the change. At 0 there is no effective rate, even though
  // the change itself is 100 s.
  EXPECT_EQ(price_increment("fixed", 1'000.0, 5.0, 100, 0).effective_hourly, std::nullopt);
  EXPECT_EQ(price_increment("fixed", 1'000.0, 5.0, 100, 9'000).effective_hourly, 400.0);
  EXPECT_EQ(price_increment("fixed", 1'000.0, 5.0, 100, 9'000).revenue, 1'000.0);
  // An unusable method or a missing rate clears the earlier revenue of 5.0; it is not carried
  // forward.
  EXPECT_EQ(price_increment("Hourly", 36.0, 5.0, 100, 100).revenue, std::nullopt);
  EXPECT_EQ(price_increment("hourly", std::nullopt, 5.0, 100, 100).revenue, std::nullopt);
}

TEST(ProjectPricing, TotalsMoveByDeltasAndStayAtZeroOrMore) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // 100 - 120 would be -20 and stops at 0. 20 plus the largest int64 would overflow and stays at
  // the largest value. The two in between move by their plain deltas.
  Totals t = add_deltas({100, 50, 30, 20}, {-120, 10, -5, kMax});
  EXPECT_EQ(t.duration, 0);
  EXPECT_EQ(t.productive, 60);
  EXPECT_EQ(t.idle, 25);
  EXPECT_EQ(t.brk, kMax);
}

}  // namespace
}  // namespace vantory::projects
