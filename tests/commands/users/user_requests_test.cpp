/*
 * Checks how JSON becomes the create and update requests for user profiles, and the exact wording
 * when it is refused. Each reader accepts an object with named members or an array with values in
 * declared order, and throws ipc::RecordError on input it can't read. The tests go through both
 * forms for both requests, including nulls, unknown names, wrong types, wrong lengths and the
 * limits of 32-bit integers. The expected messages are compared in full, so a change of wording in
 * the reader shows up here.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "commands/users/user_requests.h"
#include "ipc/record_reader.h"

namespace vantory::users {
namespace {

using nlohmann::json;

// Returns the reader's refusal message, or "(read)" when the value was accepted, so a case that
// wrongly succeeds shows up as a plain mismatch. Only RecordError is caught; anything else fails
// the test.
template <typename Reader>
std::string message_of(Reader reader, const json& value) {
  try {
    reader(value);
  } catch (const ipc::RecordError& e) {
    return e.message;
  }
  return "(read)";
}

TEST(CreateUserRequest, ReadsRequiredAndOptionalMembers) {
  // nlohmann turns a braced list into an object when every element is a pair that starts with a
  // string, so these braces are a JSON object.
  auto a = read_create_user_request({{"display_name", "Ann"}, {"timezone", "UTC"}});
  EXPECT_EQ(a.display_name, "Ann");
  EXPECT_EQ(a.timezone, "UTC");
  EXPECT_FALSE(a.email);
  EXPECT_FALSE(a.daily_goal_hours);

  // Null in an optional member reads as not given, names the request doesn't have are skipped, and
  // strings are neither trimmed nor checked for being empty.
  auto b = read_create_user_request({{"display_name", " Ann "},
                                     {"timezone", ""},
                                     {"email", nullptr},
                                     {"daily_goal_hours", nullptr},
                                     {"language", "German"},
                                     {"displayName", "ignored"}});
  EXPECT_EQ(b.display_name, " Ann ");
  EXPECT_EQ(b.timezone, "");
  EXPECT_FALSE(b.email);
  EXPECT_FALSE(b.daily_goal_hours);

  // The whole number 6 is accepted for a floating-point member and becomes 6.0.
  auto c = read_create_user_request(
      {{"display_name", "A"}, {"timezone", "UTC"}, {"daily_goal_hours", 6}, {"email", "a@b.c"}});
  EXPECT_EQ(c.daily_goal_hours, 6.0);
  EXPECT_EQ(c.email, "a@b.c");

  // The array order is display_name, email, timezone, daily_goal_hours, so the null in second
  // place leaves the email unset.
  auto d = read_create_user_request(json::array({"Name", nullptr, "Europe/Berlin", 6}));
  EXPECT_EQ(d.display_name, "Name");
  EXPECT_EQ(d.timezone, "Europe/Berlin");
  EXPECT_FALSE(d.email);
  EXPECT_EQ(d.daily_goal_hours, 6.0);
}

TEST(CreateUserRequest, RefusalsInTheReadersWords) {
  // A wrong type is reported as soon as its member is visited, while missing members are looked
  // for only afterwards: the case with two wrong types and no timezone complains about
  // daily_goal_hours. Among missing members the first declared is named, so an object with only an
  // email reports display_name. For arrays, a short one and a long one have different messages,
  // and null is refused in a required position.
  struct Case {
    json value;
    std::string message;
  } cases[] = {
      {{{"display_name", "A"}, {"timezone", "UTC"}, {"daily_goal_hours", "6"}},
       "invalid type: string \"6\", expected f64"},
      {{{"display_name", nullptr}, {"timezone", "UTC"}}, "invalid type: null, expected a string"},
      {{{"email", "a@b.c"}}, "missing field `display_name`"},
      {{{"display_name", "A"}}, "missing field `timezone`"},
      {{{"displayName", "A"}, {"timezone", "UTC"}}, "missing field `display_name`"},
      {{{"display_name", 1}, {"timezone", 2}}, "invalid type: integer `1`, expected a string"},
      {{{"display_name", "A"}, {"timezone", "UTC"}, {"email", false}},
       "invalid type: boolean `false`, expected a string"},
      // The object is visited in name order: daily_goal_hours comes before display_name.
      {{{"display_name", 1}, {"daily_goal_hours", true}}, "invalid type: boolean `true`, expected f64"},
      {json::object(), "missing field `display_name`"},
      {json::array({"A", nullptr, "UTC"}), "invalid length 3, expected struct CreateUserRequest with 4 elements"},
      {json::array({"A", nullptr, "UTC", 1, 2}), "invalid length 5, expected fewer elements in array"},
      {json::array({nullptr, nullptr, "UTC", 1}), "invalid type: null, expected a string"},
      {nullptr, "invalid type: null, expected struct CreateUserRequest"},
      {"text", "invalid type: string \"text\", expected struct CreateUserRequest"},
  };
  for (const auto& c : cases) EXPECT_EQ(message_of(read_create_user_request, c.value), c.message) << c.value.dump();
}

TEST(UpdateUserRequest, EmptyObjectAndIgnoredNamesCarryNoValues) {
  // Null and absent give the same result, so the request can't carry a wish to clear a field.
  // Names are matched by exact case, and names such as id or updated_at aren't members of the
  // request, so they are skipped without an error.
  auto empty = read_update_user_request(json::object());
  auto ignored = read_update_user_request({{"id", "x"},
                                           {"onboarding_completed", true},
                                           {"project_check_in_choice_at", "2026-01-01"},
                                           {"updated_at", "x"},
                                           {"displayName", "camel"},
                                           {"Theme", "dark"},
                                           {"avatar_url", nullptr},
                                           {"default_template_id", nullptr},
                                           {"dnd_start", nullptr}});
  for (const auto* r : {&empty, &ignored}) {
    for (const auto& m : update_request_members()) {
      // Each table entry links a JSON name to a pointer to member, held in a variant because the
      // members differ in type. The visit lets one generic check cover them all, including members
      // added later.
      std::visit([&](const auto& link) { EXPECT_FALSE((r->*(link.member)).has_value()) << m.name; }, m.link);
    }
  }
}

TEST(UpdateUserRequest, ReadsEveryTypeOfMember) {
  // Builds a schedule with all seven days, because leaving one out is refused.
  json schedule = json::object();
  for (const char* day : {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"}) {
    schedule[day] = {{"enabled", true}};
  }
  auto r = read_update_user_request({{"idle_threshold_minutes", 120},
                                     {"candle_global_wick_offset", -5},
                                     {"daily_goal_hours", 8},
                                     {"default_hourly_rate", 12.5},
                                     {"play_sounds", false},
                                     {"theme", ""},
                                     {"auth_user_id", "acct"},
                                     {"work_schedule", schedule}});
  EXPECT_EQ(r.idle_threshold_minutes, 120);
  EXPECT_EQ(r.candle_global_wick_offset, -5);
  EXPECT_EQ(r.daily_goal_hours, 8.0);
  EXPECT_EQ(r.default_hourly_rate, 12.5);
  // Compares with a present false. An empty optional wouldn't equal it, so this tells a switch
  // turned off from one that wasn't sent.
  EXPECT_EQ(r.play_sounds, false);
  // An empty string counts as a value, unlike null.
  EXPECT_EQ(r.theme, "");
  EXPECT_EQ(r.auth_user_id, "acct");
  ASSERT_TRUE(r.work_schedule);
  // A day given only its enabled flag is accepted, and its other two members stay unset.
  EXPECT_EQ(r.work_schedule->sunday, (DaySchedule{true, std::nullopt, std::nullopt}));
  EXPECT_FALSE(r.display_name);
}

TEST(UpdateUserRequest, ArrayFormHasSixtySevenValuesInDeclaredOrder) {
  ASSERT_EQ(update_request_members().size(), 67u);
  json values = json::array();
  // Every member of this request is optional, so an array made up only of nulls is valid and each
  // test value can be placed by position alone.
  for (int i = 0; i < 67; ++i) values.push_back(nullptr);
  values[1] = "Name";  // display_name
  values[9] = 300;     // idle_threshold_minutes
  values[66] = 201;    // candle_global_flame_offset
  auto r = read_update_user_request(values);
  EXPECT_EQ(r.display_name, "Name");
  EXPECT_EQ(r.idle_threshold_minutes, 300);
  EXPECT_EQ(r.candle_global_flame_offset, 201);
  EXPECT_FALSE(r.email);

  // Takes the array down to 66 values, and the two nulls pushed afterwards bring it to 68, one on
  // each side of the required 67.
  values.erase(values.end() - 1);
  EXPECT_EQ(message_of(read_update_user_request, values),
            "invalid length 66, expected struct UpdateUserRequest with 67 elements");
  values.push_back(nullptr);
  values.push_back(nullptr);
  EXPECT_EQ(message_of(read_update_user_request, values), "invalid length 68, expected fewer elements in array");
}

TEST(UpdateUserRequest, RefusalsInTheReadersWords) {
  // Leaves out only sunday. The error from inside the nested schedule comes through without the
  // name of the outer member.
  json no_sunday = json::object();
  for (const char* day : {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday"}) {
    no_sunday[day] = {{"enabled", true}};
  }
  // Integer members refuse any floating-point number, even a whole one: 3e1 is parsed as a double
  // and reported as 30.0. The two large values are one step beyond each end of the 32-bit range.
  // Numbers and strings don't stand in for booleans, and accent_color is reported before theme
  // because objects are visited in name order.
  struct Case {
    json value;
    std::string message;
  } cases[] = {
      {{{"break_interval_minutes", 30.0}}, "invalid type: floating point `30.0`, expected i32"},
      {json::parse(R"({"break_interval_minutes": 3e1})"), "invalid type: floating point `30.0`, expected i32"},
      {{{"focus_duration_minutes", 2147483648LL}}, "invalid value: integer `2147483648`, expected i32"},
      {{{"focus_duration_minutes", -2147483649LL}}, "invalid value: integer `-2147483649`, expected i32"},
      {{{"weekly_goal_hours", "8"}}, "invalid type: string \"8\", expected f64"},
      {{{"play_sounds", 1}}, "invalid type: integer `1`, expected a boolean"},
      {{{"play_sounds", "true"}}, "invalid type: string \"true\", expected a boolean"},
      {{{"theme", 3}, {"accent_color", 4}}, "invalid type: integer `4`, expected a string"},
      {{{"work_schedule", no_sunday}}, "missing field `sunday`"},
      {{{"work_schedule", "weekdays"}}, "invalid type: string \"weekdays\", expected struct WorkSchedule"},
      {nullptr, "invalid type: null, expected struct UpdateUserRequest"},
      {"text", "invalid type: string \"text\", expected struct UpdateUserRequest"},
  };
  for (const auto& c : cases) EXPECT_EQ(message_of(read_update_user_request, c.value), c.message) << c.value.dump();
  // The outermost 32-bit values themselves are accepted.
  auto edge = read_update_user_request(
      {{"focus_duration_minutes", 2147483647}, {"candle_global_combined_offset", -2147483648LL}});
  EXPECT_EQ(edge.focus_duration_minutes, 2147483647);
  // Written as a subtraction because 2147483648 doesn't fit in an int, so the minimum can't be
  // written directly as an int literal.
  EXPECT_EQ(edge.candle_global_combined_offset, -2147483647 - 1);
}

}  // namespace
}  // namespace vantory::users
