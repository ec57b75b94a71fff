// Pulled profile rows merged into the local profile through vantory-host.
#include <gtest/gtest.h>

#include "commands/sync/pull_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// Keeps both sides of the merge on one account: pull sends a row it owns through the host, and
// column then reads that account's row straight from the database file.
class ProfileMerge : public PullHost {
 protected:
  // The cast lets columns of different types be compared as text: a false flag reads as "0", a
  // REAL goal of 6 as "6.0". The name is spliced in because SQL cannot bind a column name.
  std::optional<std::string> column(const std::string& name) {
    return text("SELECT CAST(" + name + " AS TEXT) FROM user_profile WHERE id = 'acc-1'");
  }
  json pull(json row) {
    row["auth_user_id"] = "acc-1";
    return applied("profile", {row});
  }
};

TEST_F(ProfileMerge, RowFieldsWinOverSettingsAndLocalOnlyColumnsStay) {
  // The local values differ from the pulled ones, so the checks can tell a kept value from a taken
  // one.
  profile_db().execute(
      "UPDATE user_profile SET widget_coach_enabled = 1, project_check_in_interval_minutes = 15, theme = 'light', "
      "play_sounds = 1, display_name = 'Before' WHERE id = 'acc-1'");
  json result = pull({{"updated_at", "2099-01-01T00:00:00Z"},
                      {"display_name", "Top"},
                      {"sync_version", 7},
                      {"work_schedule", {{"monday", {{"enabled", true}, {"start", "09:00"}, {"end", "17:00"}}}}},
                      {"idle_threshold_minutes", "300"},
                      {"onboarding_data", "ignored"},
                      {"settings_data",
                       {{"display_name", "Nested"},
                        {"theme", "dark"},
                        {"play_sounds", false},
                        {"widget_coach_enabled", false},
                        {"project_check_in_interval_minutes", 60},
                        {"daily_goal_hours", 6.5}}}});
  EXPECT_EQ(result["applied_count"], 1);
  EXPECT_EQ(column("display_name"), "Top");
  EXPECT_EQ(column("theme"), "dark");
  EXPECT_EQ(column("play_sounds"), "0");
  EXPECT_EQ(column("daily_goal_hours"), "6.5");
  EXPECT_EQ(column("sync_version"), "7");
  EXPECT_EQ(column("idle_threshold_minutes"), "300");
  // A default nlohmann object keeps its keys sorted, so the stored text has "end" before "start"
  // although the row above names them the other way round.
  EXPECT_EQ(column("work_schedule"), R"({"monday":{"enabled":true,"end":"17:00","start":"09:00"}})");
  EXPECT_EQ(column("updated_at"), "2099-01-01T00:00:00Z");
  EXPECT_EQ(column("synced"), "1");
  // The settings carried false and 60 for these two columns, yet the local 1 and 15 stay.
  EXPECT_EQ(column("widget_coach_enabled"), "1");
  EXPECT_EQ(column("project_check_in_interval_minutes"), "15");
  // Storing the cloud's row must queue no upload, or its own data would travel back to it.
  EXPECT_EQ(open_events("profile", "acc-1"), 0);
}

// Each case starts from the same local profile and pulls one newer row.
TEST_F(ProfileMerge, FieldCases) {
  struct Case {
    const char* name;
    json row;
    const char* column;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"top-level null falls back to settings",
       {{"display_name", nullptr}, {"settings_data", {{"display_name", "Nested"}}}},
       "display_name",
       "Nested"},
      {"top-level empty keeps the local value",
       {{"display_name", ""}, {"settings_data", {{"display_name", "Nested"}}}},
       "display_name",
       "Local"},
      {"an unusable flag keeps the local value", {{"play_sounds", "yes"}}, "play_sounds", "1"},
      {"a flag from text", {{"play_sounds", "FALSE"}}, "play_sounds", "0"},
      {"settings as a JSON string is ignored", {{"settings_data", R"({"theme":"dark"})"}}, "theme", "light"},
      {"a schedule sent as text is stored as that text",
       {{"work_schedule", "{\"monday\": null}"}},
       "work_schedule",
       "{\"monday\": null}"},
      {"a fractional integer keeps the local value", {{"break_interval_minutes", 2.5}}, "break_interval_minutes", "50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so each resets the columns it may touch. Setting the stamp
    // back to January matters too: the previous pull left June there, and the next row would no
    // longer be newer.
    profile_db().execute(
        "UPDATE user_profile SET display_name = 'Local', play_sounds = 1, theme = 'light', break_interval_minutes = "
        "50, updated_at = '2026-01-01T00:00:00Z' WHERE id = 'acc-1'");
    json row = c.row;
    row["updated_at"] = "2026-06-01T00:00:00Z";
    // The row counts as applied even when its one field is unusable; only that field is dropped.
    EXPECT_EQ(pull(row)["applied_count"], 1);
    EXPECT_EQ(column(c.column), c.expected);
  }
}

TEST_F(ProfileMerge, AnOlderProfileIsSkippedAndLogged) {
  // An edit made in the app raises the version; this one is newer than the cloud's row.
  profile_db().execute(
      "UPDATE user_profile SET theme = 'light', sync_version = 2, updated_at = '2026-05-01T00:00:00Z' WHERE id = "
      "'acc-1'");
  // April loses to the local May stamp. Version 2 matters here: an unsynced profile still at
  // version 1 counts as untouched and would take even an older row.
  json result = pull({{"updated_at", "2026-04-01T00:00:00Z"}, {"theme", "dark"}});
  EXPECT_EQ(result["skipped_count"], 1);
  EXPECT_EQ(column("theme"), "light");
  EXPECT_NE(host.stderr_text().find("[SYNC_PULL] Skipping older remote user_profile:acc-1; local "), std::string::npos);
}

// The cloud stamps updated_at when it stores a row and keeps the writer's stamp
// in client_updated_at. An upload of the profile as it was before an edit here
// reaches the cloud after the edit: the pull must keep the edit (and its queued
// upload), and takes a copy written after it, with that copy's writer's stamp.
TEST_F(ProfileMerge, TheWritersStampDecidesNotTheTimeTheCloudStoredTheRow) {
  const std::string edited = "2026-12-17T13:36:12.058899939+00:00";
  profile_db().execute(
      "UPDATE user_profile SET daily_summary_enabled = 1, sync_version = 3, synced = 0, updated_at = ?1 WHERE id = "
      "'acc-1'",
      edited);
  // The plain UPDATE is enough to queue an event. It must be above 0, or the later comparison with
  // this count would hold without any upload to keep.
  const int64_t queued = open_events("profile", "acc-1");
  ASSERT_GT(queued, 0) << "the edit queued its upload";

  // The two stamps point in opposite directions: the cloud stored the row at 13.2 s, after the
  // edit at 12.06 s, but it was written at 10.47 s. Comparing updated_at would wrongly apply it.
  json older = pull({{"updated_at", "2026-12-17T13:36:13.2+00:00"},
                     {"client_updated_at", "2026-12-17T13:36:10.46635+00:00"},
                     {"daily_summary_enabled", false}});
  EXPECT_EQ(older["skipped_count"], 1);
  EXPECT_EQ(column("daily_summary_enabled"), "1");
  EXPECT_EQ(column("updated_at"), edited);
  EXPECT_EQ(open_events("profile", "acc-1"), queued) << "the edit's upload stays queued";

  // Written at 19.5 s, after the edit, so it is applied. The local row then holds 19.5, not the
  // cloud's 20.1.
  json newer = pull({{"updated_at", "2026-12-17T13:36:20.1+00:00"},
                     {"client_updated_at", "2026-12-17T13:36:19.5+00:00"},
                     {"daily_summary_enabled", false}});
  EXPECT_EQ(newer["applied_count"], 1);
  EXPECT_EQ(column("daily_summary_enabled"), "0");
  EXPECT_EQ(column("updated_at"), "2026-12-17T13:36:19.5+00:00");
}

// A new device's sign-in makes a profile stamped later than the account's row;
// nobody chose anything in it, so the account's settings replace it and its
// queued upload of the defaults goes.
TEST_F(ProfileMerge, AnUntouchedProfileTakesTheAccountsOlderRow) {
  struct Case {
    const char* name;
    int synced;
    int version;
    bool applied;
  };
  // The local stamp is a month newer in all three cases, so the stamp alone would refuse the row.
  // Only synced 0 together with version 1 lets it in; changing either one keeps the local values.
  const Case cases[] = {
      {"made by the sign-in, never edited", 0, 1, true},
      {"edited on this device", 0, 2, false},
      {"taken from the cloud before", 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets synced and the version outright, since an earlier case that applied its row has already
    // changed this profile.
    profile_db().execute(
        "UPDATE user_profile SET daily_goal_hours = 8, launch_on_startup = 0, synced = ?1, sync_version = ?2, "
        "updated_at = '2026-05-01T00:00:00Z' WHERE id = 'acc-1'",
        c.synced, c.version);
    json result = pull({{"updated_at", "2026-04-01T00:00:00Z"},
                        {"sync_version", 1},
                        {"settings_data", {{"daily_goal_hours", 6}, {"launch_on_startup", true}}}});
    EXPECT_EQ(result["applied_count"], c.applied ? 1 : 0);
    EXPECT_EQ(column("daily_goal_hours"), c.applied ? "6.0" : "8.0");
    EXPECT_EQ(column("launch_on_startup"), c.applied ? "1" : "0");
    if (c.applied) {
      EXPECT_EQ(open_events("profile", "acc-1"), 0);
    }
  }
}

// Uses batch instead of applied, because a refusal is the expected result here and applied would
// report it as a failure.
TEST_F(ProfileMerge, AForeignOrMissingOwnerFailsTheBatch) {
  EXPECT_EQ(batch("profile", {{{"auth_user_id", "acc-2"}}}).error,
            "cloud sync row owner mismatch for `auth_user_id`: expected acc-1, got acc-2");
  // An id equal to the account does not stand in for the owner field.
  EXPECT_EQ(batch("profile", {{{"id", "acc-1"}}}).error, "cloud sync row missing required field `auth_user_id`");
  // The owner is right, but 30 lies outside the column's range of above 0 up to 24. The database's
  // own message comes back as the error.
  EXPECT_EQ(batch("profile", {{{"auth_user_id", "acc-1"}, {"daily_goal_hours", 30}}}).error,
            "CHECK constraint failed: daily_goal_hours > 0 AND daily_goal_hours <= 24");
}

// With no local profile row the pull creates one with safe defaults.
TEST_F(ProfileMerge, AMissingProfileIsCreatedWithDefaults) {
  {
    auto db = profile_db();
    // SQLite keeps this setting per connection, so the profile row can be deleted here without
    // foreign key actions while the host's own connection is unaffected.
    db.exec("PRAGMA foreign_keys = OFF");
    db.execute("DELETE FROM user_profile WHERE id = 'acc-1'");
  }
  // The padded email is stored trimmed and, with no name in the row, also becomes the display
  // name.
  json result = pull({{"updated_at", "2026-02-01T00:00:00Z"}, {"email", " ann@example.com "}});
  EXPECT_EQ(result["applied_count"], 1);
  // Joining with || gives NULL as soon as one part is NULL, so a match also proves that none of
  // these columns was left empty of a value. Both created_at and updated_at take the pulled stamp.
  EXPECT_EQ(text("SELECT display_name || '|' || email || '|' || timezone || '|' || daily_goal_hours || '|' || "
                 "work_schedule || '|' || privacy_consent_data || '|' || onboarding_completed || '|' || synced || "
                 "'|' || sync_version || '|' || idle_threshold_minutes || '|' || created_at || '|' || updated_at "
                 "FROM user_profile WHERE id = 'acc-1'"),
            "ann@example.com|ann@example.com|UTC|8.0|{}|{}|0|1|1|120|2026-02-01T00:00:00Z|2026-02-01T00:00:00Z");
}

}  // namespace
}  // namespace vantory::test
