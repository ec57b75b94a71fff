/*
 * Checks the JSON form of a user profile and the values a new profile starts with. Both tests
 * build a record with default_user_settings and pass it through user_profile_json, so the key
 * order, the value types and the defaults are checked in the form that callers receive. No
 * database is involved. Adding, moving or retyping a profile field means updating the counts,
 * positions and tables here together with the record.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "commands/users/user_profile.h"

namespace vantory::users {
namespace {

TEST(UserProfile, JsonHasTheSeventyFiveKeysInRecordOrder) {
  UserProfile p = default_user_settings("Ann", std::nullopt, "UTC");
  // The result has to be a JSON type that keeps insertion order. Plain nlohmann::json sorts its
  // keys, which would put accent_color ahead of id.
  auto j = user_profile_json(p);
  ASSERT_EQ(j.size(), 75u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  // Spot checks along the list catch a field inserted or moved between them, because every later
  // key would shift by one.
  EXPECT_EQ(keys.front(), "id");
  EXPECT_EQ(keys[1], "auth_user_id");
  EXPECT_EQ(keys[7], "work_schedule");
  EXPECT_EQ(keys[41], "project_check_in_choice_at");
  EXPECT_EQ(keys[70], "candle_global_flame_offset");
  EXPECT_EQ(keys.back(), "sync_version");
  EXPECT_FALSE(j.contains("privacy_consent_data"));
  // Unset optionals are written as null rather than left out, so the key count is the same for
  // every profile.
  EXPECT_TRUE(j["email"].is_null());
  EXPECT_TRUE(j["auth_user_id"].is_null());
  EXPECT_TRUE(j["default_template_id"].is_null());
  EXPECT_EQ(j["work_schedule"]["monday"]["start"], "09:00");
  // 8.0 must stay a floating-point number and 120 an integer. The defaults test can't catch a
  // mix-up, because nlohmann compares numbers by value across the two types.
  EXPECT_TRUE(j["daily_goal_hours"].is_number_float());
  EXPECT_TRUE(j["idle_threshold_minutes"].is_number_integer());
  EXPECT_TRUE(j["synced"].is_boolean());
  // JSON has no infinity. The value must already be null in the returned object, not only once it
  // is dumped to text.
  p.default_hourly_rate = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(user_profile_json(p)["default_hourly_rate"].is_null());
}

TEST(UserProfile, DefaultsOfANewProfile) {
  UserProfile a = default_user_settings(" Ann ", std::nullopt, " UTC ");
  UserProfile b = default_user_settings("Bo", std::string("bo@example.com"), "Europe/Berlin");
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(a.created_at, a.updated_at);
  // Names and time zones are stored as given, with the surrounding spaces kept.
  EXPECT_EQ(a.display_name, " Ann ");
  EXPECT_EQ(a.timezone, " UTC ");
  EXPECT_FALSE(a.email);
  EXPECT_EQ(b.email, "bo@example.com");
  EXPECT_EQ(a.work_schedule, default_work_schedule());
  EXPECT_EQ(a.sync_version, 1);
  EXPECT_FALSE(a.synced);
  EXPECT_FALSE(a.onboarding_completed);
  // Each optional converts to true when it holds a value, so this single check fails if any of the
  // five is set.
  EXPECT_FALSE(a.onboarding_step || a.auth_user_id || a.avatar_url || a.project_check_in_choice_at ||
               a.default_template_id);

  auto j = user_profile_json(a);
  nlohmann::json expected = {{"language", "English"},
                             {"first_day_of_week", "Mon"},
                             {"date_format", "MM/DD/YYYY"},
                             {"time_format", "12h"},
                             {"theme", "auto"},
                             {"accent_color", "#C77D4C"},
                             {"dnd_start", "22:00"},
                             {"dnd_end", "07:00"},
                             {"currency", "USD"},
                             {"rounding_rule", "none"},
                             {"daily_goal_hours", 8.0},
                             {"weekly_goal_hours", 40.0},
                             {"monthly_goal_hours", 160.0},
                             {"default_hourly_rate", 0.0},
                             {"idle_threshold_minutes", 120},
                             {"break_interval_minutes", 50},
                             {"data_retention_days", 14},
                             {"project_check_in_interval_minutes", 15},
                             {"tracking_interval_seconds", 5},
                             {"focus_duration_minutes", 25},
                             {"break_threshold_minutes", 10},
                             {"candle_global_combined_offset", -315},
                             {"candle_global_wick_offset", 53},
                             {"candle_global_flame_offset", 200}};
  for (const auto& [key, value] : expected.items()) EXPECT_EQ(j[key], value) << key;

  // Names the 16 switches that start on. The loop expects every other boolean to be off, so a new
  // switch that defaults to on must be added here.
  std::set<std::string> on = {"notifications_enabled",
                              "idle_reminder_enabled",
                              "break_over_notification_enabled",
                              "resume_after_idle",
                              "track_breaks",
                              "widget_coach_enabled",
                              "schedule_reminder_enabled",
                              "goal_pacing_alert_enabled",
                              "play_sounds",
                              "goal_completion_notification_enabled",
                              "daily_summary_enabled",
                              "bill_idle_time",
                              "show_app_icons",
                              "crash_reporting",
                              "insights_enabled",
                              "show_in_menu_bar"};
  int booleans = 0;
  for (const auto& [key, value] : j.items()) {
    if (!value.is_boolean()) continue;
    ++booleans;
    EXPECT_EQ(value.get<bool>(), on.count(key) == 1) << key;
  }
  // The loop skips values that aren't booleans, so a switch that changed type would go unnoticed
  // without this count. With 16 on, 22 are off.
  EXPECT_EQ(booleans, 38);
}

}  // namespace
}  // namespace vantory::users
