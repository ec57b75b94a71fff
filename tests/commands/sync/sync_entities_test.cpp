// The synced-entity catalogue against the migrated profile schema.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "commands/sync/sync_entities.h"
#include "store/access.h"
#include "support/test_store.h"

namespace vantory::test {
namespace {

using commands::sync::find_sync_entity;
using commands::sync::sync_entities;

std::set<std::string> columns_of(db::Connection& conn, std::string_view table) {
  std::set<std::string> out;
  auto stmt = conn.prepare("SELECT name FROM pragma_table_info(?1)");
  stmt.bind(1, table);
  while (stmt.step()) out.insert(stmt.get_text(0));
  return out;
}

// The column lists of the table's UNIQUE indexes, each in index order.
std::vector<std::vector<std::string>> unique_keys(db::Connection& conn, std::string_view table) {
  std::vector<std::vector<std::string>> out;
  auto list = conn.prepare("SELECT name FROM pragma_index_list(?1) WHERE \"unique\" = 1");
  list.bind(1, table);
  while (list.step()) {
    std::vector<std::string> key;
    // Runs once per index while the outer list is still being stepped. Ordering by seqno keeps the
    // index's column order, which the comparison of whole keys depends on.
    auto info = conn.prepare("SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
    info.bind(1, list.get_text(0));
    while (info.step()) key.push_back(info.get_text(0));
    out.push_back(key);
  }
  return out;
}

// Compares whole lists, so an added, missing or moved type fails. Lookup goes by the exact type
// name, which can differ from the table: app_category is stored in app_category_map.
TEST(SyncEntities, TwelveTypesInSnapshotOrder) {
  std::vector<std::string> types;
  for (const auto& entity : sync_entities()) types.emplace_back(entity.type);
  EXPECT_EQ(types, (std::vector<std::string>{"profile", "onboarding_response", "privacy_consent", "client", "project",
                                             "time_entry", "activity_entry", "app_entry", "app_icon", "app_category",
                                             "focus_template", "autostart_rule"}));
  ASSERT_NE(find_sync_entity("app_category"), nullptr);
  EXPECT_EQ(find_sync_entity("app_category")->table, "app_category_map");
  EXPECT_EQ(find_sync_entity("tombstone"), nullptr);
  EXPECT_EQ(find_sync_entity("Project"), nullptr);
}

TEST(SyncEntities, TablesCarryTheCataloguedColumnsAndNaturalKeys) {
  // The store must be started before with_profile_db can hand out a connection.
  start_test_store();
  store::with_profile_db([](db::Connection& conn) {
    for (const auto& entity : sync_entities()) {
      SCOPED_TRACE(std::string(entity.type));
      auto columns = columns_of(conn, entity.table);
      // An ASSERT returns from the lambda, so a missing table ends the loop and the entities after
      // it go unchecked; the EXPECT checks below let it go on.
      ASSERT_FALSE(columns.empty()) << "no table " << entity.table;
      for (std::string_view name :
           {std::string_view("id"), entity.owner_column, entity.stamp_column, std::string_view("synced")}) {
        EXPECT_TRUE(columns.count(std::string(name))) << name;
      }
      if (entity.natural_key.empty()) continue;
      // The match needs the same columns in the same order: a key (a, b) is not satisfied by an
      // index on (b, a), nor by one on a alone.
      std::vector<std::string> key(entity.natural_key.begin(), entity.natural_key.end());
      auto keys = unique_keys(conn, entity.table);
      EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << "no UNIQUE natural key";
    }
  });
}

}  // namespace
}  // namespace vantory::test
