// The pure pieces of application usage: segment seconds, icon keys,
// look-back days and the affinity cut-off text.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "commands/app_usage/affinity.h"
#include "commands/app_usage/icon_key.h"
#include "commands/app_usage/segment_seconds.h"

namespace vantory::commands::app_usage {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(SegmentSeconds, PartsAlwaysAddUpAndDurationNeverShrinks) {
  struct Case {
    SegmentSeconds in, out;
  };
  const Case cases[] = {
      {{100, 30, 10, 0}, {100, 30, 70, 0}},  // the rest counts as idle
      {{50, 40, 20, 5}, {65, 40, 20, 5}},    // duration grows to the sum
      {{10, -5, 0, 0}, {10, 0, 10, 0}},      // a negative part becomes 0
      {{-7, 0, 0, 0}, {0, 0, 0, 0}},         // a negative duration with no parts
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
      {{5, 5, 0, 0}, {5, 5, 0, 0}},
      {{-3, -1, -2, 4}, {4, 0, 0, 4}},
      {{kMax, kMax, kMax, 0}, {kMax, kMax, kMax, 0}},  // the sum saturates
      {{kMax, 1, 0, 0}, {kMax, 1, kMax - 1, 0}},
      {{3, kMax - 1, 1, 1}, {kMax, kMax - 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SegmentSeconds got = normalize_segment_seconds(c.in);
    EXPECT_EQ(got.duration, c.out.duration) << c.in.duration << " " << c.in.productive << " " << c.in.idle;
    EXPECT_EQ(got.productive, c.out.productive);
    EXPECT_EQ(got.idle, c.out.idle) << c.in.duration << " " << c.in.productive << " " << c.in.idle;
    EXPECT_EQ(got.breaks, c.out.breaks);
  }
}

TEST(IconKey, SipHashOfTheTextAndAnEndMark) {
  EXPECT_EQ(app_icon_key("abc"), "ef09e0f4895a251d");
  // Lengths around the 8-byte block, text taken as it is (no trim, no case folding).
  EXPECT_NE(app_icon_key("abc "), app_icon_key("abc"));
  EXPECT_NE(app_icon_key("ABC"), app_icon_key("abc"));
  for (std::string text : {"", "a", "1234567", "12345678", "123456789", "/usr/bin/gedit", "Café ☕"}) {
    std::string key = app_icon_key(text);
    EXPECT_GE(key.size(), 1u);
    EXPECT_LE(key.size(), 16u);
    EXPECT_NE(key[0], '0') << text;
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(app_icon_key(text), key);  // stable
  }
}

TEST(IconKey, LeadingZeroDigitsAreLeftOut) {
  // Some text among the first few thousand hashes to a value below 2^60.
  bool short_key = false;
  for (int i = 0; i < 5000 && !short_key; ++i) short_key = app_icon_key("app" + std::to_string(i)).size() < 16;
  EXPECT_TRUE(short_key);
}

TEST(Affinity, LookBackDaysDefaultAndClamps) {
  EXPECT_EQ(clamp_lookback_days(std::nullopt), 60);
  EXPECT_EQ(clamp_lookback_days(0), 1);
  EXPECT_EQ(clamp_lookback_days(-5), 1);
  EXPECT_EQ(clamp_lookback_days(400), 365);
  EXPECT_EQ(clamp_lookback_days(30), 30);
  EXPECT_EQ(clamp_lookback_days(std::numeric_limits<int64_t>::min()), 1);
}

TEST(Affinity, CutOffIsUtcWithThreeFractionDigitsAndZ) {
  using namespace std::chrono;
  system_clock::time_point now{milliseconds(1'767'225'600'123)};  // 2026-01-01T00:00:00.123Z
  EXPECT_EQ(affinity_cutoff(now, 1), "2025-12-31T00:00:00.123Z");
  EXPECT_EQ(affinity_cutoff(now, 365), "2025-01-01T00:00:00.123Z");
  EXPECT_EQ(affinity_cutoff(system_clock::time_point{seconds(86400 * 3)}, 2), "1970-01-02T00:00:00.000Z");
}

}  // namespace
}  // namespace vantory::commands::app_usage
