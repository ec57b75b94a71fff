// The reads of usage segments are served by the (user_id, start_time) index
// whenever they are limited to local days; checked with EXPLAIN QUERY PLAN on
// a freshly migrated profile database (no statistics, as in the field).
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "commands/app_usage/segment_reads.h"
#include "store/db.h"
#include "store/migration_runner.h"

namespace vantory::commands::app_usage {
namespace {

std::string plan_of(db::Connection& conn, const std::string& sql) {
  auto stmt = conn.prepare("EXPLAIN QUERY PLAN " + sql);
  for (int i = 1; i <= sqlite3_bind_parameter_count(stmt.raw()); ++i) stmt.bind(i, "2026-03-01");
  std::string plan;
  while (stmt.step()) plan += stmt.get_text(3) + "\n";
  return plan;
}

TEST(AppUsagePlan, LocalDayReadsSearchTheUserStartTimeIndex) {
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
  db::Connection conn(handle);
  store::run_migrations(conn, store::MigrationTarget::profile);

  struct Case {
    SegmentFilter::Days days;
    bool project, template_id, template_null;
  };
  const Case cases[] = {
      {SegmentFilter::Days::Range, false, false, false}, {SegmentFilter::Days::Range, true, false, false},
      {SegmentFilter::Days::Range, false, true, false},  {SegmentFilter::Days::Range, false, false, true},
      {SegmentFilter::Days::Today, false, false, false}, {SegmentFilter::Days::Today, true, true, false},
  };
  for (const auto& c : cases) {
    SegmentFilter f;
    f.owner = "u";
    f.days = c.days;
    f.start_date = "2026-03-01";
    f.end_date = "2026-03-31";
    if (c.project) f.project_id = "p";
    if (c.template_id) f.template_id = "t";
    f.template_is_null = c.template_null;
    SegmentWhere where(f);
    for (const std::string& sql : {app_usage_summary_sql(f, where, true), app_usage_summary_sql(f, where, false),
                                   app_entries_sql(f, where), segment_times_sql(f, where), usage_rows_sql(f, where)}) {
      std::string plan = plan_of(conn, sql);
      EXPECT_NE(plan.find("SEARCH ae USING INDEX idx_app_entries_user_start_time (user_id=? AND start_time>? AND "
                          "start_time<?)"),
                std::string::npos)
          << sql << "\n"
          << plan;
    }
  }
  // The range read, the dashboard's lean read and the active hours' read of the same rows come
  // out in start order from the index itself.
  SegmentFilter f;
  f.owner = "u";
  f.days = SegmentFilter::Days::Range;
  f.start_date = "2026-03-01";
  f.end_date = "2026-03-31";
  EXPECT_EQ(plan_of(conn, app_entries_sql(f, SegmentWhere(f))).find("TEMP B-TREE"), std::string::npos);
  EXPECT_EQ(plan_of(conn, segment_times_sql(f, SegmentWhere(f))).find("TEMP B-TREE"), std::string::npos);
  EXPECT_EQ(plan_of(conn, usage_rows_sql(f, SegmentWhere(f))).find("TEMP B-TREE"), std::string::npos);
}

}  // namespace
}  // namespace vantory::commands::app_usage
