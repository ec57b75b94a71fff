// The eight user commands through vantory-host: create, read, list, update,
// delete and the onboarding steps, with every check's text.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "store/db.h"
#include "support/host_process.h"
#include "support/store_file.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// The columns every write-back changes on its own.
const std::set<std::string> kBookkeeping = {"updated_at", "sync_version", "synced", "project_check_in_choice_at"};

// Friday's "9:5" and its end chosen by the caller need not be well-formed times, which lets a test
// see whether the texts are kept as sent. The weekend days carry explicit nulls.
json week(const char* friday_end = "17:00") {
  json day = {{"enabled", true}, {"start", "09:00"}, {"end", "17:00"}};
  json off = {{"enabled", false}, {"start", nullptr}, {"end", nullptr}};
  json friday = {{"enabled", true}, {"start", "9:5"}, {"end", friday_end}};
  return {{"monday", day},    {"tuesday", day},  {"wednesday", day}, {"thursday", day},
          {"friday", friday}, {"saturday", off}, {"sunday", off}};
}

// Keys whose values differ between two profiles.
std::set<std::string> changed_keys(const json& before, const json& after) {
  std::set<std::string> out;
  // Walks the keys of after, so a key that exists only in before goes unreported, and one that
  // exists only in after makes at() throw.
  for (const auto& [key, value] : after.items()) {
    if (before.at(key) != value) out.insert(key);
  }
  return out;
}

// The folder is declared before the host that runs on it, so the host is destroyed first. The
// helpers wrap arguments into the shape each command expects, and update() addresses the active
// profile by the alias "local-user" unless told otherwise.
class UserCommands : public ::testing::Test {
 protected:
  TempDir dir;
  HostProcess host{dir.path()};

  // A failed call is recorded without ending the test, so the caller then goes on with whatever
  // value the reply holds.
  json current() {
    HostReply r = host.call("get_current_user");
    EXPECT_TRUE(r.ok) << r.error;
    return r.value;
  }
  json all_users() {
    HostReply r = host.call("get_all_users");
    EXPECT_TRUE(r.ok) << r.error;
    return r.value;
  }
  HostReply create(json request) { return host.call("create_user", {{"request", std::move(request)}}); }
  HostReply update(json request, const std::string& id = "local-user") {
    return host.call("update_user", {{"id", id}, {"request", std::move(request)}});
  }
  // A row of another owner written straight into the active profile's file,
  // as an older build's create_user left it. The test removes it again, so
  // the folder stays one that starts.
  db::Connection profile_file() {
    // The folder is named after the profile id, which is asked from the host, so the host must
    // still be running when this is called.
    std::string key = current()["id"].get<std::string>();
    return open_store_file(dir.path() / "Vantory" / "profiles" / key / "data.db");
  }
  void add_foreign_row(const std::string& id, const std::string& created_at, const char* email = nullptr) {
    // One value serves as id and display name, and one as both timestamps. Without an e-mail the
    // column is NULL, so the row cannot clash with an address under test.
    profile_file().execute(
        "INSERT INTO user_profile (id, display_name, email, work_schedule, timezone, created_at, updated_at) "
        "VALUES (?1, ?1, ?2, '{}', 'UTC', ?3, ?3)",
        id, email ? std::optional<std::string>(email) : std::nullopt, created_at);
  }
  void remove_foreign_rows() {
    // Keeps the active profile's row alone, whatever ids the test has added.
    profile_file().execute("DELETE FROM user_profile WHERE id <> ?1", current()["id"].get<std::string>());
  }
};

const char* kOneProfile =
    "Validation error: The active profile's database holds one profile only: a new profile cannot be stored beside it";

TEST_F(UserCommands, CreateChecksEachValueInOrderAndWritesNothingOnFailure) {
  // Gives the active profile an address that a row below can collide with; creating a second
  // profile for this is not possible, as such requests are refused.
  ASSERT_TRUE(update({{"email", "taken@example.com"}}).ok);
  size_t before = all_users().size();
  std::string long_name(101, 'n');
  std::string three_byte_34;
  for (int i = 0; i < 34; ++i) three_byte_34 += "€";
  // Two layers are covered. Missing fields, wrong types and wrong shapes fail while the arguments
  // are read and name the command. Well-typed values then go through the checks, where a blank
  // name is reported ahead of a bad time zone.
  struct Case {
    json request;
    std::string error;
  } cases[] = {
      {{{"display_name", "   "}, {"timezone", "UTC"}}, "Validation error: Display name cannot be empty"},
      {{{"display_name", long_name}, {"timezone", "UTC"}},
       "Validation error: Display name cannot exceed 100 characters"},
      {{{"display_name", three_byte_34}, {"timezone", "UTC"}},
       "Validation error: Display name cannot exceed 100 characters"},
      {{{"display_name", " "}, {"timezone", "GMT"}}, "Validation error: Display name cannot be empty"},
      {{{"display_name", "A"}, {"timezone", "UTC"}, {"email", ""}}, "Validation error: Email cannot be empty"},
      {{{"display_name", "A"}, {"timezone", "UTC"}, {"email", "a@example"}}, "Validation error: Invalid email format"},
      {{{"display_name", "A"}, {"timezone", "UTC"}, {"email", "taken@example.com"}},
       "Validation error: Email taken@example.com already exists"},
      {{{"display_name", "A"}, {"timezone", " "}}, "Validation error: Timezone cannot be empty"},
      {{{"display_name", "A"}, {"timezone", "utc"}},
       "Validation error: Invalid timezone format (use IANA format like 'America/New_York')"},
      {{{"display_name", "A"}, {"timezone", "UTC"}, {"daily_goal_hours", 0}},
       "Validation error: Daily goal must be between 0 and 24 hours"},
      {{{"display_name", "A"}, {"timezone", "UTC"}, {"daily_goal_hours", 24.5}},
       "Validation error: Daily goal must be between 0 and 24 hours"},
      {json::object(), "invalid args `request` for command `create_user`: missing field `display_name`"},
      {{{"display_name", "A"}}, "invalid args `request` for command `create_user`: missing field `timezone`"},
      {{{"display_name", nullptr}, {"timezone", "UTC"}},
       "invalid args `request` for command `create_user`: invalid type: null, expected a string"},
      {{{"display_name", "A"}, {"timezone", "UTC"}, {"daily_goal_hours", "6"}},
       "invalid args `request` for command `create_user`: invalid type: string \"6\", expected f64"},
      {json::array({"A", nullptr, "UTC"}),
       "invalid args `request` for command `create_user`: invalid length 3, expected struct CreateUserRequest with 4 "
       "elements"},
      {nullptr,
       "invalid args `request` for command `create_user`: invalid type: null, expected struct CreateUserRequest"},
      {"text",
       "invalid args `request` for command `create_user`: invalid type: string \"text\", expected struct "
       "CreateUserRequest"},
  };
  for (const auto& c : cases) EXPECT_EQ(create(c.request).error, c.error) << c.request.dump();
  // Leaving out the request key altogether gives another text than sending it as null, which is in
  // the table above.
  EXPECT_EQ(host.call("create_user", json::object()).error,
            "invalid args `request` for command `create_user`: command create_user missing required key request");
  // No refused request may leave a row behind, so the count must equal the one taken before the
  // loop.
  EXPECT_EQ(all_users().size(), before);
}

// A well-formed request is refused: the profile database holds its one
// profile, and a second row beside it would stop every later start.
TEST_F(UserCommands, CreateRefusesAWellFormedRequestAndWritesNothing) {
  // E-mails compare exactly: another letter case passes the check and meets the refusal.
  ASSERT_TRUE(update({{"email", "taken@example.com"}}).ok);
  json before = all_users();
  ASSERT_EQ(before.size(), 1u);
  // Three accepted shapes: an object with unknown keys, one with a null e-mail and the upper bound
  // of 24 hours, and an array holding name, e-mail, time zone and goal in that order. All of them
  // pass the checks and reach the refusal.
  for (const json& request :
       {json{{"display_name", "  Ann  "},
             {"timezone", "Europe/Berlin"},
             {"email", "Taken@example.com"},
             {"language", "German"},
             {"displayName", "ignored"}},
        json{{"display_name", "C"}, {"timezone", "UTC"}, {"email", nullptr}, {"daily_goal_hours", 24}},
        json::array({"D", nullptr, "UTC", 6})}) {
    EXPECT_EQ(create(request).error, kOneProfile) << request.dump();
  }
  // Comparing the full list, not just its size, also catches a change to the existing row.
  EXPECT_EQ(all_users(), before);
}

TEST_F(UserCommands, ReadsTheActiveProfileAndListsEveryRowNewestFirst) {
  json me = current();
  ASSERT_TRUE(me.is_object());
  // Blank ids and a padded alias all lead to the active profile, just as its real id does below.
  for (const char* id : {"local-user", "", "   ", " local-user "}) {
    HostReply r = host.call("get_user", {{"id", id}});
    ASSERT_TRUE(r.ok) << id << ": " << r.error;
    EXPECT_EQ(r.value, me) << id;
  }
  EXPECT_EQ(host.call("get_user", {{"id", me["id"]}}).value, me);

  // Creation dates in 2030 and 2031 lie after that of the profile the host has just made, so the
  // expected order is newest, other, own.
  add_foreign_row("other", "2030-01-01T00:00:00+00:00");
  add_foreign_row("newest", "2031-01-01T00:00:00+00:00");
  const std::string guard = "Validation error: Requested user_id does not match the active product identity";
  EXPECT_EQ(host.call("get_user", {{"id", "other"}}).error, guard);
  EXPECT_EQ(current(), me);  // another row never becomes the active profile

  json list = all_users();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["id"], "newest");
  EXPECT_EQ(list[1]["id"], "other");
  for (size_t i = 1; i < list.size(); ++i) {
    // Neighbours may be equal, as only a rising date breaks the order. The dates are compared as
    // text.
    EXPECT_GE(list[i - 1]["created_at"].get<std::string>(), list[i]["created_at"].get<std::string>());
  }

  // Every command that takes an id has to refuse a row that exists but is not the active profile.
  // The extra step argument rules out a missing argument as the reason for the error.
  for (const char* cmd : {"update_onboarding_step", "complete_onboarding"}) {
    EXPECT_EQ(host.call(cmd, {{"id", "other"}, {"step", "x"}}).error, guard) << cmd;
  }
  EXPECT_EQ(update({{"theme", "dark"}}, "other").error, guard);
  EXPECT_EQ(host.call("delete_user", {{"id", "other"}}).error, guard);
  // Still the own row plus two others: the refused delete_user removed nothing.
  EXPECT_EQ(all_users().size(), 3u);
  remove_foreign_rows();
}

TEST_F(UserCommands, PartialUpdateChangesOnlyTheNamedMembers) {
  json before = current();
  // Four members should take effect. The null template leaves its column as it was, while id,
  // onboarding_completed and displayName are ignored without an error. The account id is accepted
  // but must not show up in the profile.
  HostReply r = update({{"theme", "dark"},
                        {"idle_threshold_minutes", 300},
                        {"display_name", " Ann B "},
                        {"candle_global_wick_offset", -5},
                        {"default_template_id", nullptr},
                        {"id", "ignored"},
                        {"onboarding_completed", true},
                        {"displayName", "camel"},
                        {"auth_user_id", "acct"}});
  ASSERT_TRUE(r.ok) << r.error;
  json after = r.value;
  // The reply has to match what a separate read returns, so callers can use it without asking
  // again.
  EXPECT_EQ(after, current());
  std::set<std::string> changed = changed_keys(before, after);
  // These columns change through the write itself; they are taken out so that the rest can be
  // compared with exactly the four named members, and are checked one by one below.
  for (const auto& key : kBookkeeping) changed.erase(key);
  EXPECT_EQ(changed,
            (std::set<std::string>{"theme", "idle_threshold_minutes", "display_name", "candle_global_wick_offset"}));
  EXPECT_EQ(after["display_name"], " Ann B ");
  EXPECT_EQ(after["candle_global_wick_offset"], -5);
  EXPECT_EQ(after["sync_version"], before["sync_version"].get<int>() + 1);
  EXPECT_EQ(after["synced"], false);
  // The set above would hide a change here, so it is checked separately: an update without
  // check-in members must not stamp the choice.
  EXPECT_EQ(after["project_check_in_choice_at"], before["project_check_in_choice_at"]);
  EXPECT_NE(after["updated_at"], before["updated_at"]);
  EXPECT_EQ(after["created_at"], before["created_at"]);

  // Only the account link: the write-back's own columns change, nothing else.
  json linked = update({{"auth_user_id", "someone"}}).value;
  // "synced" is absent from this set because the first update already made it false, so it has the
  // same value before and after.
  EXPECT_EQ(changed_keys(after, linked), (std::set<std::string>{"updated_at", "sync_version"}));
  EXPECT_TRUE(linked["auth_user_id"].is_null());
  // A request that names nothing is still written back, and it raises sync_version by 1 like any
  // other.
  json empty = update(json::object()).value;
  EXPECT_EQ(empty["sync_version"], linked["sync_version"].get<int>() + 1);
}

TEST_F(UserCommands, UpdateChecksWithTheirTextsAndWritesNothingOnFailure) {
  // Puts an address owned by another profile into the same file, since a conflict needs an owner
  // other than the active profile.
  add_foreign_row("other", "2030-01-01T00:00:00+00:00", "other@example.com");
  // Has to come before the snapshot, as this update changes the profile that the refused ones are
  // compared with.
  ASSERT_TRUE(update({{"email", "me@example.com"}}).ok);
  json before = current();
  const std::string args = "invalid args `request` for command `update_user`: ";
  std::string long_name(101, 'x');
  // A schedule must name all seven days: one missing key makes the whole request fail.
  json no_sunday = week();
  no_sunday.erase("sunday");
  // Values are not coerced: 30.0 is refused for a whole number, 1 for a boolean, and 2147483648 is
  // one more than an i32 holds. In the row with two wrong types, nlohmann::json keeps object keys
  // sorted, so accent_color precedes theme and its 4 is the one reported.
  struct Case {
    json request;
    std::string error;
  } cases[] = {
      {{{"display_name", "  "}}, "Validation error: Display name cannot be empty"},
      {{{"display_name", long_name}}, "Validation error: Display name cannot exceed 100 characters"},
      {{{"email", " "}}, "Validation error: Email cannot be empty"},
      {{{"email", "me@example"}}, "Validation error: Invalid email format"},
      {{{"email", "other@example.com"}}, "Validation error: Email other@example.com already exists"},
      {{{"timezone", ""}}, "Validation error: Timezone cannot be empty"},
      {{{"timezone", " UTC"}}, "Validation error: Invalid timezone format (use IANA format like 'America/New_York')"},
      {{{"daily_goal_hours", 0}}, "Validation error: Daily goal must be between 0 and 24 hours"},
      {{{"daily_goal_hours", -1}}, "Validation error: Daily goal must be between 0 and 24 hours"},
      {{{"idle_threshold_minutes", 3601}}, "Validation error: Idle threshold must be between 1 and 3600 seconds"},
      {{{"idle_threshold_minutes", 0}}, "Validation error: Idle threshold must be between 1 and 3600 seconds"},
      {{{"break_interval_minutes", 241}}, "Validation error: Break interval must be between 1 and 240 minutes"},
      {{{"data_retention_days", 0}}, "Validation error: Data retention must be between 1 and 365 days"},
      {{{"data_retention_days", 366}}, "Validation error: Data retention must be between 1 and 365 days"},
      // The first failing member in declared order wins.
      {{{"timezone", "GMT"}, {"display_name", ""}, {"theme", "dark"}},
       "Validation error: Display name cannot be empty"},
      {{{"theme", 3}, {"accent_color", 4}}, args + "invalid type: integer `4`, expected a string"},
      {{{"break_interval_minutes", 30.0}}, args + "invalid type: floating point `30.0`, expected i32"},
      {{{"focus_duration_minutes", 2147483648LL}}, args + "invalid value: integer `2147483648`, expected i32"},
      {{{"play_sounds", 1}}, args + "invalid type: integer `1`, expected a boolean"},
      {{{"work_schedule", no_sunday}}, args + "missing field `sunday`"},
      {nullptr, args + "invalid type: null, expected struct UpdateUserRequest"},
  };
  for (const auto& c : cases) EXPECT_EQ(update(c.request).error, c.error) << c.request.dump();
  json array66 = json::array();
  // One element short of the 67 members. A null would leave a member unset, so the length is what
  // gets reported.
  for (int i = 0; i < 66; ++i) array66.push_back(nullptr);
  EXPECT_EQ(update(array66).error, args + "invalid length 66, expected struct UpdateUserRequest with 67 elements");
  // Covers the whole profile, so it would also show a raised sync_version, or the "dark" theme
  // that was sent along with a failing name.
  EXPECT_EQ(current(), before);

  // Bounds that pass, and the active profile's own e-mail.
  json ok = update({{"idle_threshold_minutes", 3600},
                    {"break_interval_minutes", 240},
                    {"data_retention_days", 1},
                    {"daily_goal_hours", 24},
                    {"email", "me@example.com"},
                    {"timezone", "UTC"}})
                .value;
  EXPECT_EQ(ok["idle_threshold_minutes"], 3600);
  EXPECT_EQ(ok["data_retention_days"], 1);
  EXPECT_EQ(ok["daily_goal_hours"], 24.0);
  // Takes out the row with the other address, so that the folder again holds a single profile.
  remove_foreign_rows();
}

TEST_F(UserCommands, CheckInIntervalIsClampedAndTheChoiceStamped) {
  json before = current();
  // The stamp must start out as null, or its presence after the first update would prove nothing.
  EXPECT_TRUE(before["project_check_in_choice_at"].is_null());
  // Out-of-range intervals are corrected, not refused: 1 is stored as 5, and 1000 below as 240.
  json low = update({{"project_check_in_interval_minutes", 1}}).value;
  EXPECT_EQ(low["project_check_in_interval_minutes"], 5);
  ASSERT_TRUE(low["project_check_in_choice_at"].is_string());
  json high = update({{"project_check_in_interval_minutes", 1000}}).value;
  EXPECT_EQ(high["project_check_in_interval_minutes"], 240);
  // Switching the check-in off keeps the interval at 240, so the earlier choice is still there
  // when it is switched on again.
  json off = update({{"project_check_in_enabled", false}}).value;
  EXPECT_EQ(off["project_check_in_interval_minutes"], 240);
  // Greater or equal, since two quick updates may carry the same time.
  EXPECT_GE(off["project_check_in_choice_at"].get<std::string>(), low["project_check_in_choice_at"].get<std::string>());
  // A setting outside the check-in must leave the stamp exactly as the last choice set it.
  json other = update({{"theme", "light"}}).value;
  EXPECT_EQ(other["project_check_in_choice_at"], off["project_check_in_choice_at"]);
}

TEST_F(UserCommands, WorkScheduleRoundTrips) {
  // "25:61" is no valid time of day, yet the update accepts it and returns it unchanged.
  json schedule = week("25:61");
  // An unknown key is dropped without an error, so "holidays" does not appear in the expected
  // schedule.
  schedule["holidays"] = json::array({"2026-12-25"});
  // A day may leave out its times; they come back as explicit nulls, as the expected value below
  // spells out.
  schedule["tuesday"] = {{"enabled", true}};
  HostReply r = update({{"work_schedule", schedule}});
  ASSERT_TRUE(r.ok) << r.error;
  json expected = week("25:61");
  expected["tuesday"] = {{"enabled", true}, {"start", nullptr}, {"end", nullptr}};
  EXPECT_EQ(r.value["work_schedule"], expected);
  // Ends the first process before another one opens the folder, so the later read can come only
  // from what was stored.
  EXPECT_EQ(host.finish(), 0);

  // Stored, and read back the same by a new process.
  HostProcess again(dir.path());
  HostReply read = again.call("get_current_user");
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.value["work_schedule"], expected);
  json days = json::array();
  for (const char* d : {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"}) {
    // Only saturday and sunday begin with an s, so they alone are enabled. Each day is an array of
    // enabled, start and end, and the days themselves go from monday to sunday.
    days.push_back(json::array({d[0] == 's', "10:00", "18:00"}));  // array form, weekend only
  }
  // The blank id stands for the active profile, so this request needs no lookup first.
  json arrayed = again.call("update_user", {{"id", ""}, {"request", {{"work_schedule", days}}}}).value;
  EXPECT_EQ(arrayed["work_schedule"]["saturday"], json({{"enabled", true}, {"start", "10:00"}, {"end", "18:00"}}));
  EXPECT_EQ(arrayed["work_schedule"]["monday"]["enabled"], false);
}

TEST_F(UserCommands, OnboardingFlagAndSteps) {
  json start = current();
  // Moving to a step leaves the completed flag as it was.
  json step = host.call("update_onboarding_step", {{"id", "local-user"}, {"step", "welcome"}}).value;
  EXPECT_EQ(step["onboarding_step"], "welcome");
  EXPECT_EQ(step["onboarding_completed"], start["onboarding_completed"]);

  json first = host.call("complete_onboarding", {{"id", ""}, {"step", "privacy"}}).value;
  // Completing twice is allowed. The second call replaces the step "privacy" and stores its own
  // text as sent, with its blanks and the check mark.
  json second = host.call("complete_onboarding", {{"id", start["id"]}, {"step", " any text ✓ "}}).value;
  EXPECT_EQ(second["onboarding_completed"], true);
  EXPECT_EQ(second["onboarding_step"], " any text ✓ ");
  // Each call writes once, so the version rises by 1 per step even when the profile was already
  // complete.
  EXPECT_EQ(second["sync_version"], first["sync_version"].get<int>() + 1);
  EXPECT_EQ(first["sync_version"], step["sync_version"].get<int>() + 1);
  // Compares the first state with the last, so a side effect of any of the three calls would show
  // up.
  std::set<std::string> changed = changed_keys(start, second);
  for (const auto& key : kBookkeeping) changed.erase(key);
  EXPECT_EQ(changed, (std::set<std::string>{"onboarding_completed", "onboarding_step"}));

  // A later step does not reopen onboarding: the flag stays true while the step changes.
  json later = host.call("update_onboarding_step", {{"id", "local-user"}, {"step", "tracking"}}).value;
  EXPECT_EQ(later["onboarding_completed"], true);
  EXPECT_EQ(later["onboarding_step"], "tracking");
  EXPECT_EQ(current(), later);
  // The step has no default, so leaving it out is an argument error.
  EXPECT_EQ(host.call("complete_onboarding", {{"id", ""}}).error,
            "invalid args `step` for command `complete_onboarding`: command complete_onboarding missing required key "
            "step");
}

TEST_F(UserCommands, DeletingTheActiveProfileIsRefusedAndKeepsIt) {
  json me = current();
  // The refusal comes from the database: other rows refer to the profile, so its foreign keys stop
  // the delete, and the SQLite message is passed on behind a prefix.
  EXPECT_EQ(host.call("delete_user", {{"id", "local-user"}}).error, "Database error: FOREIGN KEY constraint failed");
  EXPECT_EQ(current(), me);
  EXPECT_EQ(all_users().size(), 1u);
}

// The settings dialog writes one setting at a time, and the commands run at
// once on several workers. Each update must keep every other update's column:
// a body that writes back the whole row it read would undo its neighbours.
TEST_F(UserCommands, ConcurrentUpdatesOfDifferentSettingsAllPersist) {
  json start = current();
  // Stops the fixture's host, since each round below starts its own process on the same folder.
  EXPECT_EQ(host.finish(), 0);
  std::vector<std::string> flags;
  for (const auto& [key, value] : start.items()) {
    // Takes the flags from the profile itself, so new boolean settings are covered without a
    // change here. onboarding_completed is left out because update_user ignores it, and synced
    // because each write sets it.
    if (value.is_boolean() && key != "onboarding_completed" && key != "synced") flags.push_back(key);
  }
  // Guards against a hollow pass: with few or no flags the loops below would have little or
  // nothing to run at once.
  ASSERT_GE(flags.size(), 30u);

  json expected = start;
  for (int round = 0; round < 3; ++round) {
    std::string input;
    // Ids start at 1 again in each round, as each round talks to a new process.
    int id = 1;
    for (const auto& flag : flags) {
      // Flips the expected value and sends the same one, so every request changes its column. As
      // expected carries over, the next round flips it back.
      expected[flag] = !expected[flag].get<bool>();
      json request = {{flag, expected[flag]}};
      // Builds one line of JSON per request and hands them over together, so that the host has
      // many updates pending at once instead of waiting for each reply.
      input +=
          json({{"id", id++}, {"cmd", "update_user"}, {"args", {{"id", "local-user"}, {"request", request}}}}).dump() +
          "\n";
    }
    auto run = HostProcess::run_once(dir.path(), input);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Looks for an error key anywhere in the output, so a single refused update fails the round
    // and the output is printed.
    EXPECT_EQ(run.out.find("\"err\""), std::string::npos) << run.out;

    // A separate process reads the result, so the values come from the stored file and not from
    // memory of the process that wrote them.
    HostProcess check(dir.path());
    json now = check.call("get_current_user").value;
    for (const auto& flag : flags) EXPECT_EQ(now[flag], expected[flag]) << "round " << round << ": " << flag;
    // Each update must raise the version by exactly 1. With 30 flags it stands 30 above the start
    // after the first round and 90 after the third, so an update that overwrote another's count
    // would leave it lower.
    EXPECT_EQ(now["sync_version"], start["sync_version"].get<int>() + static_cast<int>(flags.size()) * (round + 1));
  }
}

}  // namespace
}  // namespace vantory::test
