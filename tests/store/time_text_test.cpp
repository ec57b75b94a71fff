/*
 * Pins down the conversions between Unix milliseconds, RFC 3339 text and civil dates, mostly with
 * tables of worked values. Formatting and parsing are checked separately against fixed text, and
 * the current time is then passed through the parser. The day-count functions are checked as
 * inverses of each other, first on chosen dates and then on a long unbroken run of days. Input out
 * of range or malformed has to come back as nullopt.
 */
#include "store/time_text.h"

#include <gtest/gtest.h>

#include <regex>

namespace vantory::store {
namespace {

// The fraction is either absent or three digits long: 100 ms past the second stays ".100", not
// ".1". The -1 row needs division that rounds down, as rounding toward zero would land in 1970.
TEST(TimeText, FormatsMillisecondsWithTheFewestFractionDigits) {
  struct Case {
    int64_t ms;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00+00:00"},
      {1'700'000'000'123, "2023-11-14T22:13:20.123+00:00"},
      {1'700'000'000'100, "2023-11-14T22:13:20.100+00:00"},
      {-1, "1969-12-31T23:59:59.999+00:00"},
      {951'782'400'000, "2000-02-29T00:00:00+00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(timestamp_from_unix_ms(c.ms), c.text) << c.ms;
  EXPECT_EQ(timestamp_from_unix_ms(253'402'300'800'000), std::nullopt);  // year 10000
  // The far end of the input type has to give nullopt too, not a wrapped date.
  EXPECT_EQ(timestamp_from_unix_ms(INT64_MAX), std::nullopt);
}

// In the +02:00 row, 00:13:20 on the 15th is 22:13:20 UTC on the 14th, and the fraction .1239 is
// cut to 123 ms, not rounded to 124.
TEST(TimeText, ParsesAnyOffsetToUtcMilliseconds) {
  struct Case {
    const char* text;
    std::optional<int64_t> ms;
  } cases[] = {
      {"2023-11-14T22:13:20.123+00:00", 1'700'000'000'123},
      {"2023-11-14T22:13:20Z", 1'700'000'000'000},
      {"2023-11-15T00:13:20.1239+02:00", 1'700'000'000'123},
      {"2023-11-14t22:13:20z", 1'700'000'000'000},
      {"2023-11-14 21:13:20-01:00", 1'700'000'000'000},
      {"2023-11-14 22:13:20", std::nullopt},  // no offset
      {"2023-02-29T00:00:00Z", std::nullopt},
      {"2023-11-14T24:00:00Z", std::nullopt},
      {"2023-11-14T22:13:20.Z", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_rfc3339_ms(c.text), c.ms) << c.text;
  // The first argument is the fallback, returned when the text does not parse.
  EXPECT_EQ(unix_ms_from_timestamp(5, "not a time"), 5);
}

TEST(TimeText, NowIsUtcWithNumericOffset) {
  std::string now = now_rfc3339();
  // The fraction may have no digits or 3, 6 or 9, but the offset must be written +00:00, not Z.
  EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
      << now;
  ASSERT_TRUE(parse_rfc3339_ms(now));
}

TEST(TimeText, CivilDaysCountFromTheEpochBothWays) {
  struct Case {
    int64_t year;
    unsigned month;
    // Signed, so that the calls below the table can pass day 0 and negative days.
    int64_t day;
    int64_t days;
  } cases[] = {
      {1970, 1, 1, 0},    {1969, 12, 31, -1},    {2000, 2, 29, 11016},    {2000, 3, 1, 11017},  {1900, 3, 1, -25508},
      {0, 1, 1, -719528}, {-1, 12, 31, -719529}, {9999, 12, 31, 2932896}, {2026, 3, 29, 20541}, {2024, 2, 29, 19782},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(days_from_civil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
    CivilDate back = civil_from_days(c.days);
    EXPECT_EQ(back.year, c.year) << c.days;
    EXPECT_EQ(back.month, c.month) << c.days;
    EXPECT_EQ(back.day, static_cast<unsigned>(c.day)) << c.days;
  }
  // Days outside the month count on from its first day.
  EXPECT_EQ(days_from_civil(2026, 3, 0), days_from_civil(2026, 2, 28));
  // January has 31 days, so day 32 is 1 February; day 0 is 31 December, which makes day -30 1
  // December.
  EXPECT_EQ(days_from_civil(2026, 1, 32), days_from_civil(2026, 2, 1));
  EXPECT_EQ(days_from_civil(2026, 1, -30), days_from_civil(2025, 12, 1));
  // Every day of four centuries goes there and back.
  for (int64_t d = days_from_civil(1800, 1, 1); d < days_from_civil(2200, 1, 1); ++d) {
    CivilDate c = civil_from_days(d);
    // ASSERT ends the test at the first bad day; EXPECT could report up to 146,097 of them.
    ASSERT_GE(c.day, 1u);
    ASSERT_LE(c.day, days_in_month(c.year, c.month));
    ASSERT_EQ(days_from_civil(c.year, c.month, c.day), d);
  }
}

TEST(TimeText, MonthLengthsFollowTheLeapYearRule) {
  EXPECT_EQ(days_in_month(2024, 2), 29u);
  EXPECT_EQ(days_in_month(2026, 2), 28u);
  EXPECT_EQ(days_in_month(1900, 2), 28u);  // a century
  EXPECT_EQ(days_in_month(2000, 2), 29u);  // every fourth century
  EXPECT_EQ(days_in_month(2026, 4), 30u);
  EXPECT_EQ(days_in_month(2026, 12), 31u);
  // Year 0 divides by 400 and is a leap year; 2100 divides by 100 but not by 400.
  EXPECT_TRUE(is_leap_year(0));
  EXPECT_FALSE(is_leap_year(2100));
}

}  // namespace
}  // namespace vantory::store
