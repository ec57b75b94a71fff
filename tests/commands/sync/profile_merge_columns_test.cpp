// The profile merge's allow-list against the migrated `user_profile` table:
// with `id`, `auth_user_id` and `synced`, which every merge handles itself,
// and the five local-only columns, it names every column, each once.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commands/sync/profile_merge.h"
#include "store/access.h"
#include "support/test_store.h"

namespace vantory::test {
namespace {

TEST(ProfileMergeColumns, TheAllowListCoversEveryColumnButTheLocalOnes) {
  start_test_store();
  std::set<std::string> table;
  store::with_profile_db([&](db::Connection& conn) {
    auto stmt = conn.prepare("SELECT name FROM pragma_table_info('user_profile')");
    while (stmt.step()) table.insert(stmt.get_text(0));
  });
  ASSERT_FALSE(table.empty());

  std::set<std::string> covered = {"id", "auth_user_id", "synced"};
  const std::set<std::string> local_only = {"widget_coach_enabled", "schedule_reminder_enabled",
                                            "goal_pacing_alert_enabled", "project_check_in_interval_minutes",
                                            "project_check_in_choice_at"};
  size_t listed = 0;
  for (const auto& column : commands::sync::merged_profile_columns()) {
    std::string name(column.name);
    EXPECT_FALSE(local_only.count(name)) << name;
    EXPECT_TRUE(table.count(name)) << "no column " << name;
    EXPECT_TRUE(covered.insert(name).second) << "listed twice: " << name;
    ++listed;
  }
  EXPECT_EQ(listed, 68u);
  covered.insert(local_only.begin(), local_only.end());
  EXPECT_EQ(covered, table);
}

}  // namespace
}  // namespace vantory::test
