// The store start-up as vantory-host runs it: the root database, the active
// profile's own database under profiles/<profile key>, seeding and pruning,
// the validation failures that stop the program, and the storage folders.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>

#include "store/db.h"
#include "support/host_process.h"
#include "support/store_file.h"

namespace vantory::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path data_folder(const TempDir& dir) { return dir.path() / "Vantory"; }
fs::path root_file(const TempDir& dir) { return data_folder(dir) / "vantory.db"; }
// The key is the profile id while the identity is unlinked and the trimmed account id once it is
// linked, so one data folder can hold a file for each.
fs::path profile_file(const TempDir& dir, const std::string& key) {
  return data_folder(dir) / "profiles" / key / "data.db";
}

// Starts the host on the folder, runs nothing, and returns its run.
HostProcess::RunResult start(const TempDir& dir, const std::string& input = "") {
  // The call returns after the host has exited, so the tests can read or change the database files
  // before the next start.
  return HostProcess::run_once(dir.path(), input);
}

// Gives an empty string when no identity is active. The first test asserts against that, because
// an empty key would make profile_file name profiles/data.db instead of a file in a profile's own
// folder.
std::string active_profile_id(const TempDir& dir) {
  auto root = open_store_file_unchecked(root_file(dir));
  return root.query_opt_text("SELECT profile_id FROM canonical_identity WHERE is_active = 1").value_or("");
}

// The connection is a temporary that ends with the statement, so a check does not keep the file
// open into the next start.
int64_t count(const fs::path& file, const std::string& sql) { return open_store_file_unchecked(file).query_int64(sql); }

TEST(StoreStartup, FirstStartOpensTheProfileFileAndASecondStartIsQuiet) {
  TempDir dir;
  auto first = start(dir);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  std::string id = active_profile_id(dir);
  ASSERT_FALSE(id.empty());
  EXPECT_NE(first.err.find("[DB] Using root database at: " + root_file(dir).string()), std::string::npos) << first.err;
  EXPECT_NE(first.err.find("[DB] Using profile database for " + id + " at: " + profile_file(dir, id).string()),
            std::string::npos)
      << first.err;
  EXPECT_TRUE(std::regex_search(
      first.err, std::regex(R"(\[DB\] Removed [1-9]\d* placeholder profile seed row\(s\) before active seed)")))
      << first.err;
  // The newline right after the id is what singles out the pruning line: the "Using profile
  // database for" line also holds the id, but goes on with " at: ".
  EXPECT_NE(first.err.find("for " + id + "\n"), std::string::npos) << "pruning line expected: " << first.err;
  EXPECT_EQ(count(profile_file(dir, id), "SELECT COUNT(*) FROM migrations WHERE name = 'seed_completed'"), 1);
  EXPECT_EQ(count(profile_file(dir, id), "SELECT COUNT(*) FROM canonical_identity WHERE is_active = 1"), 1);

  auto second = start(dir);
  ASSERT_EQ(second.exit_code, 0) << second.err;
  // The first start did all the one-time work, so a second start on unchanged files must not
  // report any of it again.
  for (const char* noisy : {"placeholder profile seed", "Pruned", "Copied legacy", "Recovered", "Repaired"}) {
    EXPECT_EQ(second.err.find(noisy), std::string::npos) << noisy << " in: " << second.err;
  }
  EXPECT_EQ(active_profile_id(dir), id);
}

// Pruning may delete a root row only when the profile file holds a row under the same key. The
// test puts the row in the root first and expects it to stay, then adds it to the profile file and
// expects the root's copy to go.
TEST(StoreStartup, RootRowsWrittenAfterTheFirstSeedAreNotLost) {
  TempDir dir;
  ASSERT_EQ(start(dir).exit_code, 0);
  std::string id = active_profile_id(dir);
  // The profile's project 'late-project', written straight into one database file.
  auto add_late_project = [&](const fs::path& file) {
    auto conn = open_store_file_unchecked(file);
    conn.execute(
        "INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES ('late-project', ?1, 'Late', "
        "'2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')",
        id);
  };
  add_late_project(root_file(dir));
  auto again = start(dir);
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(count(root_file(dir), "SELECT COUNT(*) FROM projects WHERE id = 'late-project'"), 1)
      << "a root row the profile file does not hold was pruned: " << again.err;
  // A row the profile file holds under the same key does go.
  add_late_project(profile_file(dir, id));
  auto third = start(dir);
  ASSERT_EQ(third.exit_code, 0) << third.err;
  EXPECT_EQ(count(root_file(dir), "SELECT COUNT(*) FROM projects WHERE id = 'late-project'"), 0);
  // The count is exactly 1 because the earlier starts already pruned the rest, leaving the late
  // project as the only row to remove.
  EXPECT_NE(third.err.find("[DB] Pruned 1 product row(s) from root database for " + id), std::string::npos)
      << third.err;
  // Pruning removes a duplicate and is not a deletion by the user, so it must leave no tombstone
  // for the project.
  EXPECT_EQ(count(root_file(dir), "SELECT COUNT(*) FROM sync_tombstones WHERE entity_id = 'late-project'"), 0);
}

// Linking changes the profile key from the profile id to the account id. The next start must then
// copy the older file into the account's folder, give its rows to the account and serve from
// there. Both connections close at the end of the inner block, before that start.
TEST(StoreStartup, LinkedIdentityOpensTheAccountFolderAndCarriesTheOlderFileOver) {
  TempDir dir;
  ASSERT_EQ(start(dir).exit_code, 0);
  std::string id = active_profile_id(dir);
  {
    auto profile = open_store_file_unchecked(profile_file(dir, id));
    profile.execute(
        "INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES ('kept', ?1, 'Kept', "
        "'2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')",
        id);
    auto root = open_store_file_unchecked(root_file(dir));
    // The spaces are deliberate: the folder name and the reported user id use the trimmed "acc-1",
    // while the user_profile row keeps the value as it was written.
    root.exec("UPDATE canonical_identity SET auth_user_id = ' acc-1 ' WHERE is_active = 1");
  }
  // The host reads one JSON request per line, so both commands go in as a single input and are
  // answered in the same run.
  std::string input = json({{"id", 1}, {"cmd", "get_canonical_user_id"}}).dump() + "\n" +
                      json({{"id", 2}, {"cmd", "get_profile_storage_dir"}, {"args", {{"kind", "exports"}}}}).dump() +
                      "\n";
  auto linked = start(dir, input);
  ASSERT_EQ(linked.exit_code, 0) << linked.err;
  fs::path target = profile_file(dir, "acc-1");
  EXPECT_NE(linked.err.find("[DB] Copied legacy profile cache " + profile_file(dir, id).string() + " -> " +
                            target.string() + " for auth-owned local storage"),
            std::string::npos)
      << linked.err;
  EXPECT_NE(linked.err.find("[DB] Using profile database for acc-1 at: " + target.string()), std::string::npos);
  EXPECT_NE(linked.out.find(R"({"id":1,"ok":"acc-1"})"), std::string::npos) << linked.out;
  // Dumping the path as JSON adds the quotes and escapes it has in the reply, so the search
  // matches the raw output.
  EXPECT_NE(linked.out.find(json((data_folder(dir) / "profiles" / "acc-1" / "exports").string()).dump()),
            std::string::npos)
      << linked.out;
  // The rows now belong to the account; the older file stays as it was.
  EXPECT_EQ(count(target, "SELECT COUNT(*) FROM projects WHERE id = 'kept' AND user_id = 'acc-1'"), 1);
  EXPECT_EQ(count(target, "SELECT COUNT(*) FROM user_profile WHERE id = 'acc-1' AND auth_user_id = ' acc-1 '"), 1);
  EXPECT_EQ(count(profile_file(dir, id), "SELECT COUNT(*) FROM projects WHERE id = 'kept'"), 1);
}

const char* kGuardRefusal = "Validation error: Requested user_id does not match the active product identity";

// The guard as a command body meets it: get_profile_storage_dir takes no user
// id and follows the profile key; get_projects_local is the first local
// command that takes one.
TEST(StoreStartup, UserIdGuardUnlinkedThenLinked) {
  TempDir dir;
  ASSERT_EQ(start(dir).exit_code, 0);
  std::string id = active_profile_id(dir);
  std::string upper = id;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  {
    HostProcess host(dir.path());
    EXPECT_EQ(host.call("get_profile_storage_dir").value, (data_folder(dir) / "profiles" / id).string());
    // While unlinked, a missing or blank user id, "local-user" and the profile's own id all stand
    // for the active user, with surrounding white space ignored.
    for (json user : {json(nullptr), json(""), json("  "), json("local-user"), json(" local-user "), json(id),
                      json(" " + id + "\t")}) {
      json args = json::object();
      if (!user.is_null()) args["userId"] = user;
      HostReply reply = host.call("get_projects_local", args);
      EXPECT_TRUE(reply.ok) << user << ": " << reply.error;
    }
    // The comparison is exact apart from the trimming: another letter case, an underscore in place
    // of the hyphen, or a different id is refused.
    for (const std::string& user : {upper, std::string("local_user"), std::string("Local-User"), std::string("p2")}) {
      EXPECT_EQ(host.call("get_projects_local", {{"userId", user}}).error, kGuardRefusal) << user;
    }
    EXPECT_EQ(host.finish(), 0);
  }
  // The first host has exited by now, so the link is written between two runs and the next process
  // starts with it.
  open_store_file_unchecked(root_file(dir))
      .exec("UPDATE canonical_identity SET auth_user_id = 'acc-9' WHERE is_active = 1");
  HostProcess host(dir.path());
  EXPECT_EQ(host.call("get_profile_storage_dir").value, (data_folder(dir) / "profiles" / "acc-9").string());
  EXPECT_EQ(host.call("get_canonical_user_id").value, "acc-9");
  // Once linked, the profile id that was accepted before is refused. Only the account id and the
  // neutral forms still pass.
  EXPECT_EQ(host.call("get_projects_local", {{"userId", id}}).error, kGuardRefusal);
  for (const char* user : {"acc-9", " acc-9 ", "local-user", ""}) {
    HostReply reply = host.call("get_projects_local", {{"userId", user}});
    EXPECT_TRUE(reply.ok) << user << ": " << reply.error;
  }
  EXPECT_EQ(host.call("device_has_linked_account").value, true);
  EXPECT_EQ(host.call("clear_identity_cache").value, nullptr);
  EXPECT_EQ(host.finish(), 0);
}

// A storage kind is one folder name: one the file system cannot hold is the caller's error.
TEST(StoreStartup, StorageKindLongerThanAFolderNameIsRefused) {
  TempDir dir;
  HostProcess host(dir.path());
  std::string key = host.call("get_canonical_user_id").value.get<std::string>();
  // 255 bytes is the usual limit for one file name on Linux, so 256 is the first length over it,
  // and 5000 also exceeds the usual 4096-byte limit for a whole path. Both must come back as a
  // validation error, and the host must go on serving the call after them.
  for (size_t length : {256u, 5000u}) {
    HostReply r = host.call("get_profile_storage_dir", {{"kind", std::string(length, 'k')}});
    EXPECT_EQ(r.error.rfind("Validation error: ", 0), 0u) << length << ": " << r.error;
  }
  HostReply longest = host.call("get_profile_storage_dir", {{"kind", std::string(255, 'k')}});
  ASSERT_TRUE(longest.ok) << longest.error;
  EXPECT_EQ(longest.value, (data_folder(dir) / "profiles" / key / std::string(255, 'k')).string());
  EXPECT_EQ(host.finish(), 0);
}

TEST(StoreStartup, OpenEntriesAreClosedAtStartAndAnUnreadableOneIsLeftAsItIs) {
  TempDir dir;
  ASSERT_EQ(start(dir).exit_code, 0);
  std::string id = active_profile_id(dir);
  fs::path profile = profile_file(dir, id);
  // start_sql is spliced in as SQL rather than bound, so that a case can store a blob literal as
  // well as text. A null end_time is bound as SQL NULL. The bound values follow the column order,
  // with duration before active, unlike the lambda's own parameters.
  auto insert_entry = [&](const std::string& entry, const std::string& start_sql, const char* end_time, int active,
                          int duration) {
    open_store_file_unchecked(profile).execute(
        "INSERT INTO time_entries (id, user_id, start_time, end_time, duration, is_active, created_at, updated_at) "
        "VALUES (?1, ?2, " +
            start_sql + ", ?3, ?4, ?5, 'x', 'x')",
        entry, id, end_time ? std::optional<std::string>(end_time) : std::nullopt, duration, active);
  };
  // The first entry has an end time but is still marked active; the second has no end and a last
  // saved duration of 90 seconds. The start reports them separately, one as repaired and the other
  // as recovered.
  insert_entry("zombie", "'2025-03-01T09:00:00+00:00'", "2025-03-01T10:00:00+00:00", 1, 3600);
  insert_entry("open", "'2025-03-01T11:00:00+00:00'", nullptr, 1, 90);
  auto first = start(dir);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_NE(first.err.find("[DB] Repaired 1 zombie time entry with finalized end_time"), std::string::npos);
  EXPECT_NE(first.err.find("[DB] Recovered 1 open time entry on startup (closed to last checkpoint)"),
            std::string::npos);
  // The end is worked out from the start and the saved duration, not from the time of the restart:
  // 11:00:00 plus 90 seconds is 11:01:30, and 90 seconds are 90000 ms.
  EXPECT_EQ(count(profile,
                  "SELECT COUNT(*) FROM time_entries WHERE id = 'open' AND end_time = "
                  "'2025-03-01T11:01:30+00:00' AND duration_ms = 90000 AND status = 'FINALIZED'"),
            1);

  // A start time may be text that is no date, or not text at all. Neither gives an end time to
  // compute, so the entry stays open and the start still succeeds.
  for (const char* start_sql : {"'not a time'", "X'0102'"}) {
    // The entry id is used in both rounds, so the row left by the round before has to go first.
    open_store_file_unchecked(profile).exec("DELETE FROM time_entries WHERE id = 'stuck'");
    insert_entry("stuck", start_sql, nullptr, 1, 5);
    auto run = start(dir);
    EXPECT_EQ(run.exit_code, 0) << start_sql << ": " << run.err;
    EXPECT_NE(run.err.find("[DB] Left open time entry"), std::string::npos) << run.err;
    // The two earlier entries were closed by the first start, so a "Recovered" line here could
    // only come from the unreadable one.
    EXPECT_EQ(run.err.find("Recovered"), std::string::npos);
    EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM time_entries WHERE id = 'stuck' AND end_time IS NULL"), 1);
  }
}

}  // namespace
}  // namespace vantory::test
