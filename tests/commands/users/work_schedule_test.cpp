/*
 * Exercises both ways a weekly schedule is read and the one way it is written. Stored text goes
 * through work_schedule_from_stored, which answers anything unreadable with the complete default,
 * while a request value goes through read_work_schedule, which throws ipc::RecordError with exact
 * wording. What work_schedule_to_json writes is compared as text. kDefaultText serves both as that
 * expected text and, through full_week, as the valid week that many cases then damage in one
 * place.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "commands/users/work_schedule.h"
#include "ipc/record_reader.h"

namespace vantory::users {
namespace {

using nlohmann::json;

// Compared character for character with the written form, so the order matters: Monday to Sunday,
// and enabled, start, end inside a day. A disabled day spells out its null times.
const char* kDefaultText = R"({"monday":{"enabled":true,"start":"09:00","end":"17:00"},)"
                           R"("tuesday":{"enabled":true,"start":"09:00","end":"17:00"},)"
                           R"("wednesday":{"enabled":true,"start":"09:00","end":"17:00"},)"
                           R"("thursday":{"enabled":true,"start":"09:00","end":"17:00"},)"
                           R"("friday":{"enabled":true,"start":"09:00","end":"17:00"},)"
                           R"("saturday":{"enabled":false,"start":null,"end":null},)"
                           R"("sunday":{"enabled":false,"start":null,"end":null}})";

// An accepted value gives "(read)", which matches no expected error text, so a case that should
// fail cannot pass by being read.
std::string message_of(const json& value) {
  try {
    read_work_schedule(value);
  } catch (const ipc::RecordError& e) {
    return e.message;
  }
  return "(read)";
}

// json sorts object keys by default, so a dump of this week starts with friday and puts end before
// start.
json full_week() { return json::parse(kDefaultText); }

TEST(WorkSchedule, DefaultIsWeekdaysNineToFiveWrittenCompactly) {
  WorkSchedule s = default_work_schedule();
  EXPECT_EQ(s.monday, (DaySchedule{true, "09:00", "17:00"}));
  EXPECT_EQ(s.friday, default_day_schedule());
  EXPECT_EQ(s.saturday, (DaySchedule{false, std::nullopt, std::nullopt}));
  EXPECT_EQ(s.sunday, s.saturday);
  EXPECT_EQ(work_schedule_to_json(s), kDefaultText);
}

TEST(WorkSchedule, UnreadableStoredTextReadsAsTheWholeDefault) {
  json one_day_lacks_enabled = full_week();
  one_day_lacks_enabled["wednesday"].erase("enabled");
  json enabled_as_number = full_week();
  enabled_as_number["monday"]["enabled"] = 1;
  std::string partial_custom = one_day_lacks_enabled.dump();
  partial_custom.replace(partial_custom.find("09:00"), 5, "07:00");  // a custom Monday must not survive
  // One unreadable day discards the whole week, and the number 1 is not taken for true. In the
  // last text enabled appears twice within Monday; if the later value were accepted, the days
  // would come out without times and differ from the default.
  const std::string cases[] = {
      "{}",
      "  \n\t ",
      "",
      "null",
      "[]",
      R"({"Monday":{"enabled":true}})",
      partial_custom,
      enabled_as_number.dump(),
      std::string(kDefaultText) + " x",
      // Monday given twice; the value kept last would not be the default.
      std::string(kDefaultText).substr(0, std::string(kDefaultText).size() - 1) + R"(,"monday":{"enabled":false}})",
      R"({"monday":{"enabled":true,"enabled":false},"tuesday":{"enabled":true},"wednesday":{"enabled":true},)"
      R"("thursday":{"enabled":true},"friday":{"enabled":true},"saturday":{"enabled":true},"sunday":{"enabled":true}})",
  };
  for (const auto& text : cases) EXPECT_EQ(work_schedule_from_stored(text), default_work_schedule()) << text;
}

TEST(WorkSchedule, StoredTextRoundTripsInCanonicalForm) {
  json week = full_week();
  week["monday"] = {{"end", "25:61"}, {"enabled", true}, {"start", "9:00"}};  // times are never checked
  week["tuesday"] = {{"enabled", true}};                                      // no times
  week["saturday"] = json::array({false, "10:00", nullptr});                  // array form of a day
  week["holidays"] = json::array({"2026-12-25"});                             // unknown key, dropped
  std::string stored = "  " + week.dump(2) + "\n";

  WorkSchedule s = work_schedule_from_stored(stored);
  EXPECT_EQ(s.monday, (DaySchedule{true, "9:00", "25:61"}));
  EXPECT_EQ(s.tuesday, (DaySchedule{true, std::nullopt, std::nullopt}));
  // The array form is positional: enabled, start, end. A disabled day keeps the start it was
  // given.
  EXPECT_EQ(s.saturday, (DaySchedule{false, "10:00", std::nullopt}));
  std::string written = work_schedule_to_json(s);
  EXPECT_EQ(written.find("holidays"), std::string::npos);
  EXPECT_NE(written.find(R"("tuesday":{"enabled":true,"start":null,"end":null})"), std::string::npos) << written;
  // Written text is a fixed point: it reads back to an equal schedule, and writing that again
  // gives the same characters.
  EXPECT_EQ(work_schedule_from_stored(written), s);
  EXPECT_EQ(work_schedule_to_json(work_schedule_from_stored(written)), written);
}

TEST(WorkSchedule, ArrayFormOfSevenDays) {
  json days = json::array();
  // Even positions are enabled, so Monday (0) and Sunday (6) are on and Tuesday (1) is off; a
  // shift by one day would show.
  for (int i = 0; i < 7; ++i) days.push_back(json::array({i % 2 == 0, "08:00", "16:00"}));
  WorkSchedule s = read_work_schedule(days);
  EXPECT_EQ(s.monday, (DaySchedule{true, "08:00", "16:00"}));
  EXPECT_EQ(s.tuesday.enabled, false);
  EXPECT_EQ(s.sunday.enabled, true);
}

TEST(WorkSchedule, RequestErrorsInTheReadersWords) {
  json no_sunday = full_week();
  no_sunday.erase("sunday");
  // With two days gone the message names tuesday, the earlier in the week, though sunday comes
  // first alphabetically.
  json no_tuesday_sunday = no_sunday;
  no_tuesday_sunday.erase("tuesday");
  json null_monday = full_week();
  null_monday["monday"] = nullptr;
  json null_enabled = full_week();
  null_enabled["friday"]["enabled"] = nullptr;
  json numeric_start = full_week();
  numeric_start["friday"]["start"] = 9;
  json short_day = full_week();
  short_day["monday"] = json::array({true, "09:00"});
  json long_day = full_week();
  long_day["monday"] = json::array({true, "09:00", "10:00", "x"});
  // The days here are valid objects without times, so only the count is wrong: six is one short,
  // eight one too many.
  json six = json::array();
  for (int i = 0; i < 6; ++i) six.push_back({{"enabled", true}});
  json eight = six;
  eight.push_back({{"enabled", true}});
  eight.push_back({{"enabled", true}});

  // The last case lacks six days as well as Monday's enabled; the error inside Monday is reported
  // first.
  struct Case {
    json value;
    std::string message;
  } cases[] = {
      {no_sunday, "missing field `sunday`"},
      {no_tuesday_sunday, "missing field `tuesday`"},
      {null_monday, "invalid type: null, expected struct DaySchedule"},
      {null_enabled, "invalid type: null, expected a boolean"},
      {numeric_start, "invalid type: integer `9`, expected a string"},
      {short_day, "invalid length 2, expected struct DaySchedule with 3 elements"},
      {long_day, "invalid length 4, expected fewer elements in array"},
      {six, "invalid length 6, expected struct WorkSchedule with 7 elements"},
      {eight, "invalid length 8, expected fewer elements in array"},
      {"weekdays", "invalid type: string \"weekdays\", expected struct WorkSchedule"},
      {json::object({{"monday", {{"start", "09:00"}}}}), "missing field `enabled`"},
  };
  for (const auto& c : cases) EXPECT_EQ(message_of(c.value), c.message) << c.value.dump();
}

}  // namespace
}  // namespace vantory::users
