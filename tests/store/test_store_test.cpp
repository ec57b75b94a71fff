// The in-process store of tests/support/test_store.h runs the real start-up.
#include <gtest/gtest.h>

#include "store/access.h"
#include "support/test_store.h"

namespace vantory::test {
namespace {

TEST(TestStore, StartsTheRealStoreOnceWithAnActiveProfile) {
  const auto& folder = start_test_store();
  // Comparing addresses shows that the second call returns the same object, not merely an equal
  // path.
  EXPECT_EQ(&folder, &start_test_store());
  std::string owner = test_owner_id();
  EXPECT_TRUE(std::filesystem::exists(folder / "profiles" / owner / "data.db"));
  // The file existing is not enough; the profile database must also hold the row of its owner.
  int64_t profiles = store::with_profile_db(
      [&](db::Connection& c) { return c.query_int64("SELECT COUNT(*) FROM user_profile WHERE id = ?1", owner); });
  EXPECT_EQ(profiles, 1);
}

}  // namespace
}  // namespace vantory::test
