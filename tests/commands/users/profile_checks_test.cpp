/*
 * Exercises the profile value checks and the merging of an update request directly, without
 * starting the host. outcome() turns a thrown AppError into its text, so a table can pair each
 * check with a message, and "" stands for a pass. ApplyFixture supplies a profile, the active id
 * and an e-mail lookup whose answer a test sets through owner. Its apply() changes the fixture's
 * profile in place, so effects carry over from one call to the next unless a test builds the
 * profile anew.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app_error.h"
#include "commands/users/profile_checks.h"

namespace vantory::users {
namespace {

// "" when the check passes, else the text of its error.
std::string outcome(const std::function<void()>& check) {
  // Only AppError is turned into text; any other exception escapes to the test and is not mistaken
  // for a failed check.
  try {
    check();
  } catch (const AppError& e) {
    return e.text();
  }
  return "";
}

TEST(ProfileChecks, BoundsAndMessages) {
  const std::string empty_name = "Validation error: Display name cannot be empty";
  const std::string long_name = "Validation error: Display name cannot exceed 100 characters";
  const std::string iana = "Validation error: Invalid timezone format (use IANA format like 'America/New_York')";
  const std::string goal = "Validation error: Daily goal must be between 0 and 24 hours";
  // 34 euro signs are 34 characters but 34 * 3 = 102 bytes in UTF-8, so the limit of 100 is
  // counted in bytes.
  std::string three_byte_34;
  for (int i = 0; i < 34; ++i) three_byte_34 += "€";
  // Some rows fix the order or reach of a check. 150 spaces are reported as empty, not as too
  // long, and the wide space U+3000 counts as blank. An e-mail needs a dot, but it may stand
  // before the @: "a.b@c" passes and "ann@example" does not.
  struct Case {
    std::function<void()> check;
    std::string expected;
  } cases[] = {
      {[] { validate_display_name("   "); }, empty_name},
      {[] { validate_display_name(std::string(150, ' ')); }, empty_name},
      {[] { validate_display_name("\u3000\n"); }, empty_name},
      {[] { validate_display_name("  Ann  "); }, ""},
      {[] { validate_display_name(std::string(100, 'a')); }, ""},
      {[] { validate_display_name(std::string(101, 'a')); }, long_name},
      {[&] { validate_display_name(three_byte_34); }, long_name},
      {[] { validate_email("first.last@example"); }, ""},
      {[] { validate_email("a.b@c"); }, ""},
      {[] { validate_email("ann@example"); }, "Validation error: Invalid email format"},
      {[] { validate_email("ann.example.com"); }, "Validation error: Invalid email format"},
      {[] { validate_email(" \t"); }, "Validation error: Email cannot be empty"},
      {[] { validate_timezone("UTC"); }, ""},
      {[] { validate_timezone("Europe/Berlin"); }, ""},
      {[] { validate_timezone("utc"); }, iana},
      {[] { validate_timezone("GMT"); }, iana},
      {[] { validate_timezone(" UTC"); }, iana},
      {[] { validate_timezone("  "); }, "Validation error: Timezone cannot be empty"},
      {[] { validate_daily_goal(24); }, ""},
      {[] { validate_daily_goal(0.5); }, ""},
      {[] { validate_daily_goal(0); }, goal},
      {[] { validate_daily_goal(-1); }, goal},
      {[] { validate_daily_goal(24.5); }, goal},
      {[] { validate_idle_threshold(1); }, ""},
      {[] { validate_idle_threshold(3600); }, ""},
      {[] { validate_idle_threshold(3601); }, "Validation error: Idle threshold must be between 1 and 3600 seconds"},
      {[] { validate_idle_threshold(0); }, "Validation error: Idle threshold must be between 1 and 3600 seconds"},
      {[] { validate_break_interval(240); }, ""},
      {[] { validate_break_interval(241); }, "Validation error: Break interval must be between 1 and 240 minutes"},
      {[] { validate_break_interval(0); }, "Validation error: Break interval must be between 1 and 240 minutes"},
      {[] { validate_data_retention(1); }, ""},
      {[] { validate_data_retention(365); }, ""},
      {[] { validate_data_retention(0); }, "Validation error: Data retention must be between 1 and 365 days"},
      {[] { validate_data_retention(366); }, "Validation error: Data retention must be between 1 and 365 days"},
  };
  int row = 0;
  for (const auto& c : cases) EXPECT_EQ(outcome(c.check), c.expected) << "case " << row++;
  // Unlike the checks above, this one corrects instead of refusing: values below 5 become 5 and
  // values above 240 become 240.
  EXPECT_EQ(clamp_check_in_interval(1), 5);
  EXPECT_EQ(clamp_check_in_interval(5), 5);
  EXPECT_EQ(clamp_check_in_interval(240), 240);
  EXPECT_EQ(clamp_check_in_interval(1000), 240);
  EXPECT_EQ(clamp_check_in_interval(-7), 5);
}

// active copies the id from profile and so must be declared after it. The lookup reads owner when
// it is called, which lets a test change the answer between two calls.
struct ApplyFixture : ::testing::Test {
  UserProfile profile = default_user_settings("Ann", std::string("ann@example.com"), "UTC");
  std::string active = profile.id;
  std::optional<std::string> owner;  // what the e-mail lookup answers
  EmailOwner lookup = [this](const std::string&) { return owner; };

  std::vector<std::string_view> apply(const UpdateUserRequest& r) {
    return apply_update(profile, r, active, lookup, "2026-12-15T10:00:00+00:00");
  }
  std::string failure(const UpdateUserRequest& r) {
    UserProfile before = profile;
    std::string text = outcome([&] { apply(r); });
    return text;
  }
};

TEST_F(ApplyFixture, SetsOnlyTheNamedMembers) {
  UserProfile before = profile;
  UpdateUserRequest r;
  r.theme = "dark";
  r.idle_threshold_minutes = 300;
  r.display_name = "  Ann B  ";
  r.auth_user_id = "account";  // read but never applied
  auto named = apply(r);
  // The names come back in declared order, not in the order the test set them: theme was set first
  // and is listed last. auth_user_id is missing because it was not applied.
  EXPECT_EQ(named, (std::vector<std::string_view>{"display_name", "idle_threshold_minutes", "theme"}));
  UserProfile expected = before;
  expected.theme = "dark";
  expected.idle_threshold_minutes = 300;
  // The blanks around the name are kept; the check looks at whether anything but blanks is there,
  // and the text is stored as given.
  expected.display_name = "  Ann B  ";
  EXPECT_EQ(profile, expected);
}

TEST_F(ApplyFixture, OnlyTheAccountLinkNamesNothing) {
  UserProfile before = profile;
  UpdateUserRequest r;
  r.auth_user_id = "account";
  EXPECT_TRUE(apply(r).empty());
  EXPECT_EQ(profile, before);
}

TEST_F(ApplyFixture, CheckInMembersClampAndStampTheChoice) {
  // Naming either check-in member stamps the choice, even when the interval had to be clamped (1
  // to 5, 1000 to 240). Switching it off alone keeps the default interval of 15. The last row
  // names neither and gets no stamp.
  struct Case {
    std::optional<bool> enabled;
    std::optional<int32_t> interval;
    int32_t stored_interval;
    bool stamped;
  } cases[] = {
      {std::nullopt, 1, 5, true},      {std::nullopt, 1000, 240, true},         {std::nullopt, 30, 30, true},
      {false, std::nullopt, 15, true}, {std::nullopt, std::nullopt, 15, false},
  };
  for (const auto& c : cases) {
    // A fresh profile per row is needed: a stamp left by an earlier row would make the last one
    // look stamped.
    profile = default_user_settings("Ann", std::nullopt, "UTC");
    UpdateUserRequest r;
    r.project_check_in_enabled = c.enabled;
    r.project_check_in_interval_minutes = c.interval;
    // Gives the row without check-in members something to apply, so it differs from an empty
    // request.
    r.play_sounds = false;
    auto named = apply(r);
    EXPECT_EQ(profile.project_check_in_interval_minutes, c.stored_interval);
    EXPECT_EQ(profile.project_check_in_choice_at.has_value(), c.stamped);
    if (c.stamped) {
      EXPECT_EQ(profile.project_check_in_choice_at, "2026-12-15T10:00:00+00:00");
      // The request does not name the stamp, yet it is reported as changed, at the end of the
      // list.
      EXPECT_EQ(named.back(), "project_check_in_choice_at");
    }
  }
}

// Several values are bad at once, and the display name is reported before the time zone. Once the
// name is removed from the request, the time zone is next, still ahead of the retention days.
TEST_F(ApplyFixture, FirstFailingCheckInDeclaredOrderWins) {
  UpdateUserRequest r;
  r.timezone = "GMT";
  r.display_name = " ";
  r.data_retention_days = 0;
  EXPECT_EQ(failure(r), "Validation error: Display name cannot be empty");
  r.display_name.reset();
  EXPECT_EQ(failure(r), "Validation error: Invalid timezone format (use IANA format like 'America/New_York')");
  UpdateUserRequest bounds;
  bounds.break_interval_minutes = 241;
  bounds.daily_goal_hours = 0;
  EXPECT_EQ(failure(bounds), "Validation error: Daily goal must be between 0 and 24 hours");
}

TEST_F(ApplyFixture, EmailUniquenessAgainstOtherProfilesOnly) {
  UpdateUserRequest r;
  r.email = "ann@example.com";
  // The lookup does find an owner here, but it is the profile being updated, so keeping one's own
  // address is no conflict.
  owner = active;  // the active profile itself holds it
  EXPECT_EQ(failure(r), "");
  owner = std::nullopt;  // nobody holds it, or the lookup failed
  EXPECT_EQ(failure(r), "");
  owner = "someone-else";
  r.email = "Taken@Example.com";
  EXPECT_EQ(failure(r), "Validation error: Email Taken@Example.com already exists");
  // The lookup would still answer "someone-else", so this message shows that the format is checked
  // before uniqueness.
  r.email = "no-at-sign.com";
  EXPECT_EQ(failure(r), "Validation error: Invalid email format");
}

}  // namespace
}  // namespace vantory::users
