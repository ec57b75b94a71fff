// The backup copy of the profile's database as vantory-host starts and ends:
// every start of a current store leaves, by its exit, a complete copy that
// passes quick_check and holds the data as that start found it; what the user
// saved survives every restart, a cut-off copy included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "store/db.h"
#include "support/host_process.h"
#include "support/store_file.h"

namespace vantory::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path profile_file(const TempDir& dir) {
  auto root = open_store_file(dir.path() / "Vantory" / "vantory.db", false);
  std::string id = root.query_opt_text("SELECT profile_id FROM canonical_identity WHERE is_active = 1").value_or("");
  return dir.path() / "Vantory" / "profiles" / id / "data.db";
}

std::vector<std::string> project_names(HostProcess& host) {
  HostReply reply = host.call("get_projects_local");
  EXPECT_TRUE(reply.ok) << reply.error;
  std::vector<std::string> names;
  for (const json& p : reply.value) names.push_back(p["name"].get<std::string>());
  std::sort(names.begin(), names.end());
  return names;
}

struct CopyState {
  std::string check;
  int64_t projects;  // of Alpha and Beta; -1 in a copy of a store that had no tables yet
};

CopyState copy_state(const fs::path& bak) {
  auto copy = db::Connection::open(bak.string(), SQLITE_OPEN_READONLY);
  std::string check = copy.query_opt_text("PRAGMA quick_check").value_or("");
  if (copy.query_int64("SELECT COUNT(*) FROM sqlite_master WHERE name = 'projects'") == 0) return {check, -1};
  return {check, copy.query_int64("SELECT COUNT(*) FROM projects WHERE name IN ('Alpha', 'Beta')")};
}

TEST(StoreBackup, EachStartLeavesACheckedCopyOfWhatItFoundAndRestartsKeepWhatWasSaved) {
  TempDir dir;
  {
    HostProcess host(dir.path());
    ASSERT_TRUE(host.call("create_project_local", {{"name", "Alpha"}}).ok);
    ASSERT_EQ(host.finish(), 0) << host.stderr_text();
  }
  fs::path bak = profile_file(dir);
  bak += ".bak";
  {
    HostProcess host(dir.path());
    EXPECT_EQ(project_names(host), (std::vector<std::string>{"Alpha"}));
    ASSERT_TRUE(host.call("create_project_local", {{"name", "Beta"}}).ok);
    ASSERT_EQ(host.finish(), 0) << host.stderr_text();
    // The end of input waited for the copy of this start.
    EXPECT_NE(host.stderr_text().find("[DB] Refreshed backup at " + bak.string() + "\n"), std::string::npos)
        << host.stderr_text();
  }
  CopyState second = copy_state(bak);
  EXPECT_EQ(second.check, "ok");
  EXPECT_EQ(second.projects, 1) << "the copy holds the store as the start found it";
  {
    HostProcess host(dir.path());
    EXPECT_EQ(project_names(host), (std::vector<std::string>{"Alpha", "Beta"}));
    ASSERT_EQ(host.finish(), 0) << host.stderr_text();
  }
  CopyState third = copy_state(bak);
  EXPECT_EQ(third.check, "ok");
  EXPECT_EQ(third.projects, 2);
}

TEST(StoreBackup, AProcessKilledWhileItsCopyRunsLeavesAGoodCopyAndTheNextStartServes) {
  TempDir dir;
  {
    HostProcess host(dir.path());
    ASSERT_TRUE(host.call("create_project_local", {{"name", "Alpha"}}).ok);
    ASSERT_EQ(host.finish(), 0);
  }
  fs::path bak = profile_file(dir);
  bak += ".bak";
  for (const char* name : {"Beta", "Gamma", "Delta"}) {
    HostProcess host(dir.path());
    ASSERT_TRUE(host.call("create_project_local", {{"name", name}}).ok);
    host.kill_hard();  // wherever the background copy is
  }
  // The copy of whichever start got furthest, or the one before: never a part of one.
  ASSERT_TRUE(fs::exists(bak));
  EXPECT_EQ(copy_state(bak).check, "ok");
  HostProcess host(dir.path());
  EXPECT_EQ(project_names(host), (std::vector<std::string>{"Alpha", "Beta", "Delta", "Gamma"}));
  EXPECT_EQ(host.finish(), 0) << host.stderr_text();
  EXPECT_EQ(copy_state(bak).check, "ok");
  EXPECT_EQ(copy_state(bak).projects, 2);
  fs::path temp = bak;
  temp += ".tmp";
  EXPECT_FALSE(fs::exists(temp));
}

}  // namespace
}  // namespace vantory::test
