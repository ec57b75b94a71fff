#include "store/time_text.h"

#include <gtest/gtest.h>

#include <regex>

namespace vantory::store {
namespace {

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
  EXPECT_EQ(timestamp_from_unix_ms(INT64_MAX), std::nullopt);
}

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
  EXPECT_EQ(unix_ms_from_timestamp(5, "not a time"), 5);
}

TEST(TimeText, NowIsUtcWithNumericOffset) {
  std::string now = now_rfc3339();
  EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
      << now;
  ASSERT_TRUE(parse_rfc3339_ms(now));
}

}  // namespace
}  // namespace vantory::store
