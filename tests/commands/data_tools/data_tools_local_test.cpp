// Table export and the retention clean-up through vantory-host.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "store/db.h"
#include "store/open.h"
#include "support/host_process.h"

namespace vantory::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Binary mode keeps line ends and a byte order mark as they were written. A file that cannot be
// opened reads as an empty string.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The members are initialised in the order they are declared, and each needs the ones before it:
// the host runs in dir, owner is asked of the running host, and both paths are built from owner.
// Destruction runs backwards, so the host goes before its folder.
class DataTools : public ::testing::Test {
 protected:
  TempDir dir;
  HostProcess host{dir.path()};
  std::string owner = host.call("get_current_user").value.value("id", "");
  fs::path profile_folder = dir.path() / "Vantory" / "profiles" / owner;
  fs::path exports = profile_folder / "exports";

  // Opens a second connection to the database the host itself works on. Tests use it to plant rows
  // and to read what the host has committed.
  db::Connection profile_db() { return store::open_database(profile_folder / "data.db"); }

  std::string project(const std::string& name) {
    HostReply r = host.call("create_project_local", {{"userId", nullptr}, {"name", name}});
    EXPECT_TRUE(r.ok) << r.error;
    return r.value.value("id", "");
  }
  // Inserts straight into the table, which allows states such as an old entry without an end. An
  // empty project_id and a null end become SQL NULL. Some parameters serve twice: ?6 fills both
  // duration and productive_time, and ?4 fills the start and both timestamps.
  void entry(db::Connection& conn, const std::string& id, const std::string& project_id, const std::string& start,
             const char* end, int active, int duration, const std::string& note = "") {
    conn.execute(
        "INSERT INTO time_entries (id, user_id, project_id, start_time, end_time, duration, is_active, "
        "productive_time, idle_time, note, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?6, 0, ?8, ?4, "
        "?4)",
        id, owner, project_id.empty() ? std::optional<std::string>() : std::optional<std::string>(project_id), start,
        end ? std::optional<std::string>(end) : std::optional<std::string>(), duration, active, note);
  }
  HostReply export_table(const std::string& table, const std::string& format, const std::string& path) {
    return host.call("export_table_local",
                     {{"userId", nullptr}, {"table", table}, {"format", format}, {"filePath", path}});
  }
  // Reads the column names from the live schema in table order, so the expected CSV header follows
  // the schema when a column is added.
  std::string header_of(db::Connection& conn, const std::string& table) {
    std::string out;
    auto stmt = conn.prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    stmt.bind(1, table);
    while (stmt.step()) out += (out.empty() ? "" : ",") + stmt.get_text(0);
    return out + "\n";
  }
};

TEST_F(DataTools, ExportsEachTableInBothFormats) {
  auto conn = profile_db();
  // Both the projects and the entries are created in the reverse of the expected order, so a file
  // in the right order shows that the export sorts and does not just follow insertion.
  std::string beta = project("beta"), alpha = project("Alpha");
  entry(conn, "e2", beta, "2026-12-02T09:00:00+00:00", "2026-12-02T10:00:00+00:00", 0, 3600, "=HYPERLINK(\"x\")");
  entry(conn, "e1", alpha, "2026-12-01T09:00:00+00:00", "2026-12-01T09:30:00+00:00", 0, 1800, "Plan, \"draft\"\nv2");

  // The path is trimmed, missing subfolders are created, and the format is accepted in capitals
  // but reported back in lower case.
  HostReply csv = export_table("time_entries", "CSV", " reports/2026/entries.csv ");
  ASSERT_TRUE(csv.ok) << csv.error;
  fs::path written = exports / "reports" / "2026" / "entries.csv";
  EXPECT_EQ(csv.value,
            json({{"table", "time_entries"}, {"format", "csv"}, {"file_path", written.string()}, {"rows", 2}}));
  std::string text = read_file(written);
  std::string header = header_of(conn, "time_entries");
  // This has to hold before the next check, which expects the first row to begin exactly where the
  // header ends.
  ASSERT_EQ(text.substr(0, header.size()), header);
  EXPECT_EQ(text.find("e1,"), header.size());  // ordered by start time
  EXPECT_NE(text.find(",\"Plan, \"\"draft\"\"\nv2\","), std::string::npos) << text;
  // The apostrophe goes in front of the formula first, then the whole cell is quoted and its inner
  // quotes doubled: =HYPERLINK("x") becomes "'=HYPERLINK(""x"")".
  EXPECT_NE(text.find(",\"'=HYPERLINK(\"\"x\"\")\","), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\r'), std::string::npos);

  HostReply js = export_table("time_entries", "json", "entries.JSON");
  ASSERT_TRUE(js.ok) << js.error;
  json rows = json::parse(read_file(exports / "entries.JSON"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["note"], "Plan, \"draft\"\nv2");
  EXPECT_EQ(rows[1]["note"], "=HYPERLINK(\"x\")");  // JSON carries the text as it is
  std::vector<std::string> keys;
  for (const auto& [key, value] : rows[0].items()) keys.push_back(key);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // nlohmann::json sorts object keys itself when it parses, so the order in the file has to be
  // checked on the raw text. The search includes the opening quote, so "user_id" or "project_id"
  // cannot match as "id".
  std::string file = read_file(exports / "entries.JSON");
  EXPECT_LT(file.find("\"created_at\""), file.find("\"id\""));  // keys in byte order in the file too
  EXPECT_EQ(read_file(exports / "entries.JSON").substr(0, 6), "[\n  {\n");

  // A table without rows is still a successful export: the CSV holds the header line alone and the
  // JSON is a bare empty array.
  HostReply apps = export_table("app_entries", "csv", "apps.csv");
  ASSERT_TRUE(apps.ok) << apps.error;
  EXPECT_EQ(apps.value["rows"], 0);
  EXPECT_EQ(read_file(exports / "apps.csv"), header_of(conn, "app_entries"));
  ASSERT_TRUE(export_table("app_entries", "json", "apps.json").ok);
  EXPECT_EQ(read_file(exports / "apps.json"), "[]");

  // Project totals of this user's projects, by name whatever the case.
  HostReply totals = export_table("project_entries", "json", "totals.json");
  ASSERT_TRUE(totals.ok) << totals.error;
  json project_rows = json::parse(read_file(exports / "totals.json"));
  ASSERT_EQ(project_rows.size(), 2u);
  EXPECT_EQ(project_rows[0]["project_id"], alpha);
  EXPECT_EQ(project_rows[1]["project_id"], beta);
  ASSERT_TRUE(export_table("project_entries", "csv", "totals.csv").ok);
  EXPECT_EQ(read_file(exports / "totals.csv").substr(0, header_of(conn, "project_entries").size()),
            header_of(conn, "project_entries"));

  // This command stores the contents byte for byte, including the byte order mark and the CRLF
  // that table exports do not use. The literal is split because "a" is a hex digit and would
  // otherwise be read as part of the \xBF escape.
  HostReply written_text = host.call("write_export_file", {{"filePath", "calendar/week.csv"},
                                                           {"contents",
                                                            "\xEF\xBB\xBF"
                                                            "a;b\r\n"}});
  ASSERT_TRUE(written_text.ok) << written_text.error;
  EXPECT_EQ(written_text.value, (exports / "calendar" / "week.csv").string());
  EXPECT_EQ(read_file(exports / "calendar" / "week.csv"),
            "\xEF\xBB\xBF"
            "a;b\r\n");
}

TEST_F(DataTools, RefusedRequestsAndPaths) {
  // Each row breaks one rule. The format ignores case but is not trimmed, so " csv" fails, and the
  // table name has to match exactly, so "Time_entries" fails. A leading backslash and a drive
  // prefix count as leaving the folder on this platform too.
  struct Case {
    std::string table, format, path, error;
  } cases[] = {
      {"time_entries", "csv", "   ", "Export path is required."},
      {"time_entries", "xml", "a.csv", "Unsupported export format."},
      {"time_entries", " csv", "a.csv", "Unsupported export format."},
      {"Time_entries", "csv", "a.csv", "Unsupported export table."},
      {"time_entries", "csv", "a.txt", "Exports must be written as .csv or .json files."},
      {"time_entries", "csv", "../a.csv", "Relative export paths must stay inside the profile exports folder."},
      {"time_entries", "csv", "x/../../a.csv", "Relative export paths must stay inside the profile exports folder."},
      {"time_entries", "csv", "\\a.csv", "Relative export paths must stay inside the profile exports folder."},
      {"time_entries", "csv", "C:a.csv", "Relative export paths must stay inside the profile exports folder."},
      {"time_entries", "csv", (dir.path() / "elsewhere.csv").string(),
       "Absolute export paths must be chosen in the save dialog."},
  };
  for (const auto& c : cases) EXPECT_EQ(export_table(c.table, c.format, c.path).error, c.error) << c.path;
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere.csv"));
  // This is where "../a.csv" would have landed, one level above the exports folder.
  EXPECT_FALSE(fs::exists(profile_folder / "a.csv"));
  EXPECT_EQ(host.call("write_export_file", {{"filePath", (dir.path() / "x.csv").string()}, {"contents", "x"}}).error,
            "Absolute export paths must be chosen in the save dialog.");
  EXPECT_EQ(host.call("write_export_file", {{"filePath", "../x.csv"}, {"contents", "x"}}).error,
            "Relative export paths must stay inside the profile exports folder.");

  // A link planted inside the exports folder does not lead the write out.
  fs::create_directories(dir.path() / "outside");
  // create_directory_symlink throws if the exports folder is missing, so this line relies on the
  // folder being there although no export has succeeded in this test.
  fs::create_directory_symlink(dir.path() / "outside", exports / "out");
  EXPECT_EQ(export_table("time_entries", "csv", "out/x.csv").error,
            "Export paths may not pass through symbolic links.");
  EXPECT_EQ(host.call("write_export_file", {{"filePath", "out/x.csv"}, {"contents", "x"}}).error,
            "Export paths may not pass through symbolic links.");
  EXPECT_TRUE(fs::is_empty(dir.path() / "outside"));
  // A userId other than the owner's is refused, whereas null stands for the current user in the
  // calls above.
  EXPECT_EQ(host.call("export_table_local",
                      {{"userId", "someone-else"}, {"table", "time_entries"}, {"format", "csv"}, {"filePath", "a.csv"}})
                .error,
            "Validation error: Requested user_id does not match the active product identity");
}

TEST_F(DataTools, RetentionRemovesOnlyOldFinishedEntriesAndRecalculates) {
  auto conn = profile_db();
  std::string work = project("Work"), idle = project("Idle");
  // Of the three old entries two count as finished: this one and "old-no-end", which is inactive
  // although it has no end. "old-running" stays because of its active flag alone, even though it
  // carries an end.
  entry(conn, "old-done", work, "2020-01-01T09:00:00+00:00", "2020-01-01T10:00:00+00:00", 0, 3600);
  entry(conn, "old-no-end", work, "2020-01-02T09:00:00+00:00", nullptr, 0, 600);
  // Still marked running (one open entry per user is all the schema allows, so it carries an end).
  entry(conn, "old-running", work, "2020-01-03T09:00:00+00:00", "2020-01-03T10:00:00+00:00", 1, 0);
  // A start in 2099 lies after the cutoff whatever the clock says when the test runs.
  entry(conn, "recent", work, "2099-01-01T09:00:00+00:00", "2099-01-01T09:20:00+00:00", 0, 1200);

  HostReply r = host.call("cleanup_retention_local", {{"userId", nullptr}, {"retentionDays", 30}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value["retention_days"], 30);
  EXPECT_EQ(r.value["deleted_time_entries"], 2);
  // Both projects are recalculated, including "Idle", which had no entries to lose.
  EXPECT_EQ(r.value["recalculated_projects"], 2);
  EXPECT_TRUE(r.value["cutoff_iso"].get<std::string>().ends_with("+00:00"));
  EXPECT_EQ(conn.query_int64("SELECT COUNT(*) FROM time_entries WHERE id IN ('old-running', 'recent')"), 2);
  EXPECT_EQ(conn.query_int64("SELECT COUNT(*) FROM time_entries"), 2);
  // Only "recent" adds time to the total now: the 3600 and 600 seconds went with their entries,
  // and "old-running" has a duration of 0.
  EXPECT_EQ(conn.query_int64("SELECT duration FROM project_entries WHERE project_id = ?1", work), 1200);
  EXPECT_EQ(conn.query_int64("SELECT duration FROM project_entries WHERE project_id = ?1", idle), 0);

  // A period below one day is raised to 1, and the reply reports the value used, not the one sent.
  // The id "local-user" is accepted for the current user, as null is.
  HostReply floor = host.call("cleanup_retention_local", {{"userId", "local-user"}, {"retentionDays", -3}});
  ASSERT_TRUE(floor.ok) << floor.error;
  EXPECT_EQ(floor.value["retention_days"], 1);
  EXPECT_EQ(floor.value["deleted_time_entries"], 0);

  // The number fits into 64 bits, but the same period in milliseconds does not. The request has to
  // fail before anything is deleted, which the count below confirms.
  HostReply huge =
      host.call("cleanup_retention_local", {{"userId", nullptr}, {"retentionDays", 9'000'000'000'000'000'000LL}});
  EXPECT_EQ(huge.error, "Retention period is too long: its cutoff falls before the year 0000.");
  EXPECT_EQ(conn.query_int64("SELECT COUNT(*) FROM time_entries"), 2);
}

}  // namespace
}  // namespace vantory::test
