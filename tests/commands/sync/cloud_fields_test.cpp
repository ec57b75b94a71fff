// The cloud row readers over loosely typed values, and the newer-wins stamp
// comparison: tables of values, each with what it must read as.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/app_error.h"
#include "commands/sync/cloud_fields.h"
#include "commands/sync/cloud_row_stamp.h"

namespace vantory::test {
namespace {

using nlohmann::json;
namespace s = commands::sync;

// Takes JSON source text and not a C++ value, because the readers tell number kinds apart: 1
// parses as an integer, 1.0 as a floating-point number and 18446744073709551615 as an unsigned
// one.
json row_with(const char* value_json) { return json{{"f", json::parse(value_json)}}; }
const json kMissing = json::object();

// A null expected value means the reader finds no usable text.
struct TextCase {
  const char* value;
  std::optional<std::string> expected;
};

TEST(CloudFields, TextReader) {
  // Strings are trimmed, and blank ones count as absent. Numbers and booleans become their JSON
  // text, so an id sent as 42 still reads as "42". Null, arrays and objects give nothing.
  const TextCase cases[] = {
      {R"("  abc  ")", "abc"},
      {R"("   ")", std::nullopt},
      {R"("")", std::nullopt},
      {"\"\\u00a0x\\u3000\"", "x"},  // Unicode white space trims too
      {"42", "42"},
      {"-7", "-7"},
      {"18446744073709551615", "18446744073709551615"},
      {"1.5", "1.5"},
      {"true", "true"},
      {"false", "false"},
      {"null", std::nullopt},
      {"[1]", std::nullopt},
      {R"({"a":1})", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s::row_text_field(row_with(c.value), "f"), c.expected) << c.value;
  }
  EXPECT_EQ(s::row_text_field(kMissing, "f"), std::nullopt);
}

struct FlagCase {
  const char* value;
  bool expected;  // with the default clear
  // What the profile reader gives for the same value with no settings behind it. It has no
  // default, so nullopt shows that the value was unusable, which a false in the column above
  // cannot.
  std::optional<bool> as_profile;
};

TEST(CloudFields, FlagReaderWithDefault) {
  // Words match in either case but are not trimmed, so "True " is unusable. A signed integer is
  // true unless it is 0, while a floating-point number is refused even when it is 1.0.
  const FlagCase cases[] = {
      {"true", true, true},
      {"false", false, false},
      {R"("TRUE")", true, true},
      {R"("True ")", false, std::nullopt},
      {R"(" true")", false, std::nullopt},
      {R"("1")", true, true},
      {R"("0")", false, false},
      {R"("FALSE")", false, false},
      {R"("yes")", false, std::nullopt},
      {R"("")", false, std::nullopt},
      {"2", true, true},
      {"-1", true, true},
      {"0", false, false},
      {"1.0", false, std::nullopt},
      {"1.5", false, std::nullopt},
      {"0.0", false, std::nullopt},
      {"18446744073709551615", false, std::nullopt},  // above the signed range
      {"null", false, std::nullopt},
      {"[]", false, std::nullopt},
      {"{}", false, std::nullopt},
  };
  for (const auto& c : cases) {
    json row = row_with(c.value);
    EXPECT_EQ(s::row_bool_field(row, "f", false), c.expected) << c.value;
    // An unusable value gives the default, whichever it is.
    if (!c.as_profile) {
      EXPECT_TRUE(s::row_bool_field(row, "f", true)) << c.value;
    }
    EXPECT_EQ(s::profile_bool_field(row, json::object(), "f"), c.as_profile) << c.value;
  }
  // An absent field takes the default just as an unusable value does.
  EXPECT_TRUE(s::row_bool_field(kMissing, "f", true));
}

// A null expected value stands for "not a whole number in the int64 range".
struct IntCase {
  const char* value;
  std::optional<int64_t> expected;
};

TEST(CloudFields, IntegerReader) {
  // A string must be an optional sign and digits from end to end, with no trimming, unlike in the
  // text reader. The number 1e2 is refused although it equals 100, because JSON parses it as
  // floating point. Values one past the largest int64 are refused, not wrapped or cut down.
  // Booleans read as 1 and 0.
  const IntCase cases[] = {
      {R"("+15")", 15},
      {R"("-15")", -15},
      {R"("15 ")", std::nullopt},
      {R"(" 15")", std::nullopt},
      {R"("1.5")", std::nullopt},
      {R"("+")", std::nullopt},
      {R"("-")", std::nullopt},
      {R"("")", std::nullopt},
      {R"("9223372036854775807")", std::numeric_limits<int64_t>::max()},
      {R"("9223372036854775808")", std::nullopt},
      {R"("-9223372036854775808")", std::numeric_limits<int64_t>::min()},
      {R"("0x10")", std::nullopt},
      {"1.5", std::nullopt},
      {"1e2", std::nullopt},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"9223372036854775808", std::nullopt},
      {"-3", -3},
      {"true", 1},
      {"false", 0},
      {"null", std::nullopt},
      {"[1]", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s::row_int_field(row_with(c.value), "f"), c.expected) << c.value;
    // The second reader gives 0 for whatever the first one refuses, so its caller cannot tell a
    // bad value from a real 0.
    EXPECT_EQ(s::row_int_or_zero(row_with(c.value), "f"), c.expected.value_or(0)) << c.value;
  }
}

struct RealCase {
  const char* value;
  std::optional<double> expected;
};

TEST(CloudFields, RealReader) {
  const double inf = std::numeric_limits<double>::infinity();
  // Strings that are too large become infinity and those too small become 0, where the integer
  // reader would refuse an overflow. Hexadecimal, a decimal comma and surrounding spaces are
  // refused. A boolean is not a number here, although the integer reader takes one.
  const RealCase cases[] = {
      {"3", 3.0},
      {"-2.25", -2.25},
      {"18446744073709551615", 18446744073709551615.0},
      {R"("2.5e1")", 25.0},
      {R"("+.5")", 0.5},
      {R"("5.")", 5.0},
      {R"("-1E-2")", -0.01},
      {R"("inf")", inf},
      {R"("-Infinity")", -inf},
      {R"("1e400")", inf},
      {R"("1e-400")", 0.0},
      {R"("")", std::nullopt},
      {R"(" 1")", std::nullopt},
      {R"("1,5")", std::nullopt},
      {R"("0x1p3")", std::nullopt},
      {R"(".")", std::nullopt},
      {R"("1e")", std::nullopt},
      {R"("abc")", std::nullopt},
      {"false", std::nullopt},
      {"null", std::nullopt},
      {"{}", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s::row_real_field(row_with(c.value), "f"), c.expected) << c.value;
  }
  // Tested apart from the table because NaN is not equal to itself, so EXPECT_EQ could not pass.
  auto nan = s::row_real_field(row_with(R"("NaN")"), "f");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
}

TEST(CloudFields, JsonTextReader) {
  // Arrays and objects are written out as compact JSON.
  EXPECT_EQ(s::row_json_text(json{{"tags", {"a", "b"}}}, "tags", "[]"), R"(["a","b"])");
  // A string is passed on as it is, untrimmed and even when empty or not valid JSON. The fallback
  // in the last argument is for a missing or null field.
  EXPECT_EQ(s::row_json_text(json{{"tags", " raw text "}}, "tags", "[]"), " raw text ");
  EXPECT_EQ(s::row_json_text(json{{"tags", ""}}, "tags", "[]"), "");
  EXPECT_EQ(s::row_json_text(json{{"tags", nullptr}}, "tags", "[]"), "[]");
  EXPECT_EQ(s::row_json_text(kMissing, "tags", "{}"), "{}");
  // nlohmann::json keeps object keys sorted, so the text has "a" first whatever order they came
  // in, and equal objects give equal text.
  EXPECT_EQ(s::row_json_text(json{{"v", {{"b", 1}, {"a", true}}}}, "v", "{}"), R"({"a":true,"b":1})");
}

TEST(CloudFields, CursorTimestampTakesTheFirstTextOfThree) {
  // A blank updated_at is passed over in favour of answered_at, just as a null one gives way to
  // accepted_at below. The chosen text is trimmed, and updated_at wins when it holds something.
  EXPECT_EQ(s::row_cursor_timestamp(json{{"updated_at", "   "}, {"answered_at", "2026-01-01T00:00:00Z"}}),
            "2026-01-01T00:00:00Z");
  EXPECT_EQ(s::row_cursor_timestamp(json{{"accepted_at", " t3 "}, {"updated_at", nullptr}}), "t3");
  EXPECT_EQ(s::row_cursor_timestamp(json{{"updated_at", "t1"}, {"answered_at", "t2"}}), "t1");
  EXPECT_EQ(s::row_cursor_timestamp(json{{"id", "x"}}), std::nullopt);
}

// Gives the inner text of an AppError. Another exception type escapes and fails the test, and the
// fixed text at the end stands for success.
std::string failure_of(auto&& fn) {
  try {
    fn();
  } catch (const AppError& e) {
    return e.inner();
  }
  return "no failure";
}

TEST(CloudFields, RequiredFieldAndOwner) {
  // One row for several rules: the owner has spaces around it, the id is a number and the name is
  // blank.
  json row = {{"user_id", " acc-1 "}, {"id", 42}, {"name", "  "}};
  EXPECT_EQ(s::require_row_field(row, "id"), "42");
  // A blank value is reported exactly like an absent field.
  EXPECT_EQ(failure_of([&] { s::require_row_field(row, "name"); }), "cloud sync row missing required field `name`");
  EXPECT_EQ(failure_of([&] { s::require_row_field(row, "start_time"); }),
            "cloud sync row missing required field `start_time`");

  EXPECT_EQ(failure_of([&] { s::require_row_owner(row, "user_id", "acc-1"); }), "no failure");
  // The trimmed owner is compared with case, and the message shows the trimmed form.
  EXPECT_EQ(failure_of([&] { s::require_row_owner(row, "user_id", "ACC-1"); }),
            "cloud sync row owner mismatch for `user_id`: expected ACC-1, got acc-1");
  // An owner sent as a number is compared by its text, so 7 matches "7".
  EXPECT_EQ(failure_of([&] { s::require_row_owner(json{{"user_id", 7}}, "user_id", "7"); }), "no failure");
  // A row without an owner fails as a missing field and not as a mismatch, so it cannot pass for
  // somebody's row.
  EXPECT_EQ(failure_of([&] { s::require_row_owner(kMissing, "auth_user_id", "acc-1"); }),
            "cloud sync row missing required field `auth_user_id`");
}

TEST(CloudFields, ProfileReadersFallBackToSettingsOnlyForMissingOrNull) {
  // The fields cover the ways the two levels can combine: null above and set below, empty above
  // and set below, set above alone, and set below alone.
  json row = {{"display_name", nullptr},
              {"theme", ""},
              {"daily_goal_hours", "6.5"},
              {"settings_data",
               {{"display_name", "From settings"},
                {"theme", "dark"},
                {"play_sounds", false},
                {"work_schedule", {{"monday", {{"enabled", true}}}}},
                {"break_interval_minutes", "25"}}}};
  const json& settings = s::settings_object(row);
  EXPECT_EQ(s::profile_text_field(row, settings, "display_name"), "From settings");
  EXPECT_EQ(s::profile_text_field(row, settings, "theme"), std::nullopt);  // present but empty: no fallback
  EXPECT_EQ(s::profile_bool_field(row, settings, "play_sounds"), false);
  // The fallback value goes through the same loose reader, so the string "25" gives 25.
  EXPECT_EQ(s::profile_int_field(row, settings, "break_interval_minutes"), 25);
  EXPECT_EQ(s::profile_real_field(row, settings, "daily_goal_hours"), 6.5);
  EXPECT_EQ(s::profile_json_text(row, settings, "work_schedule"), R"({"monday":{"enabled":true}})");
  // Absent on both levels gives nullopt. There is no default text as in row_json_text.
  EXPECT_EQ(s::profile_json_text(row, settings, "privacy_consent_data"), std::nullopt);

  // A settings_data that is a string (serialised object) counts as empty.
  json text_settings = {{"settings_data", R"({"theme":"dark"})"}};
  // The string is not parsed, so the theme inside it is not found either.
  EXPECT_TRUE(s::settings_object(text_settings).empty());
  EXPECT_EQ(s::profile_text_field(text_settings, s::settings_object(text_settings), "theme"), std::nullopt);
}

// Two stamps and whether the local row is kept. False means the cloud's row wins, ties included.
struct StampCase {
  const char* local;
  const char* remote;
  bool local_wins;
};

TEST(CloudRowStamp, LocalWinsOnlyWhenStrictlyNewer) {
  // Stamps that parse are compared as instants: 12:00 at +02:00 is 10:00 UTC, a tie, and one
  // millisecond more makes the local row win. If either side does not parse, both are compared as
  // bytes. February 30 shows the difference: rolled over to March 2 it would win, but as bytes
  // "2026-02" is below "2026-03" and it loses.
  const StampCase cases[] = {
      // the same instant in two offsets: the cloud wins
      {"2026-03-01T12:00:00+02:00", "2026-03-01T10:00:00Z", false},
      {"2026-03-01T12:00:00.001+02:00", "2026-03-01T10:00:00Z", true},
      {"2026-03-01T10:00:00.000000001Z", "2026-03-01T10:00:00Z", true},
      {"2026-03-01T10:00:00.0000000001Z", "2026-03-01T10:00:00Z", false},  // beyond nanoseconds
      // SQLite's clock text is UTC
      {"2026-03-01 10:00:00", "2026-03-01T10:00:00Z", false},
      {"2026-03-01 10:00:01", "2026-03-01T10:00:00Z", true},
      {"2026-03-01 10:00:00.5", "2026-03-01T10:00:00.4+00:00", true},
      {"2026-03-01t10:00:00z", "2026-03-01T09:59:59Z", true},
      // not a date on one side: bytes decide, a prefix is smaller
      {"zzz", "2026-03-01T10:00:00Z", true},
      {"abc", "abcd", false},
      {"abcd", "abc", true},
      {"2026-02-30T00:00:00Z", "2026-03-01T00:00:00Z", false},  // no such day: bytes
      {"2026-03-01T10:00:00", "2026-03-01T09:00:00Z", true},    // no offset and a T: bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s::local_stamp_wins(c.local, c.remote), c.local_wins) << c.local << " vs " << c.remote;
  }

  // Against the cloud's microsecond copy of a stamp: a local stamp that
  // rounds to it is the same write; one a microsecond later still wins.
  const StampCase microseconds[] = {
      {"2026-03-01T10:00:00.123456499+00:00", "2026-03-01T10:00:00.123456+00:00", false},
      {"2026-03-01T10:00:00.123456500+00:00", "2026-03-01T10:00:00.123456+00:00", false},  // a half rounds down
      {"2026-03-01T10:00:00.123456501+00:00", "2026-03-01T10:00:00.123457+00:00", false},
      {"2026-03-01T10:00:00.123457001+00:00", "2026-03-01T10:00:00.123456+00:00", true},
      {"2026-03-01T10:00:00.999999999+00:00", "2026-03-01T10:00:01+00:00", false},  // rounds into the next second
      {"2026-03-01T10:00:01.000001+00:00", "2026-03-01T10:00:01+00:00", true},
      {"abcd", "abc", true},  // not dates: bytes, as above
  };
  // The local stamp is rounded to microseconds before the comparison. So .123456501 becomes
  // .123457 and ties with the cloud's copy, while .123457001 becomes .123457 and still beats
  // .123456. Without the rounding, a row could seem newer than its own uploaded copy.
  for (const auto& c : microseconds) {
    EXPECT_EQ(s::local_stamp_wins_over_microseconds(c.local, c.remote), c.local_wins) << c.local << " vs " << c.remote;
  }
  auto epoch = s::parse_stamp_instant("1970-01-01T00:00:00Z");
  ASSERT_TRUE(epoch);
  EXPECT_EQ(epoch->seconds, 0);
  auto before = s::parse_stamp_instant("1969-12-31T23:59:59.5-00:30");
  ASSERT_TRUE(before);
  // An offset of -00:30 puts UTC 30 minutes ahead of the local time: 23:59:59.5 becomes 00:29:59.5
  // on January 1, which is 29 x 60 + 59 = 1799 s. The half second is held apart in nanoseconds.
  EXPECT_EQ(before->seconds, 1799);
  EXPECT_EQ(before->nanoseconds, 500000000);
}

}  // namespace
}  // namespace vantory::test
