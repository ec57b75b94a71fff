// Start-ups that must stop: a root identity or a profile file that fails its
// checks ends vantory-host with exit code 1 and the failure on standard error.
// And the storage folders of the active profile.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/db.h"
#include "support/host_process.h"
#include "support/store_file.h"

namespace vantory::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A data folder that has been through one complete start, so a test can damage a file that the
// host itself created and then start it again. The host has exited by the time the constructor
// returns, and a test opens the files directly between runs.
struct Store {
  TempDir dir;
  std::string id;
  // Empty input makes the host start, reach the end of input and exit. A failed start throws,
  // because gtest's ASSERT macros return from the function and cannot be used in a constructor.
  // The id has to be read before profile() can name a file, since it is the folder name under
  // profiles.
  Store() {
    auto run = HostProcess::run_once(dir.path(), "");
    if (run.exit_code != 0) throw std::runtime_error("first start failed: " + run.err);
    id = open_store_file_unchecked(root())
             .query_opt_text("SELECT profile_id FROM canonical_identity WHERE is_active = 1")
             .value();
  }
  fs::path root() const { return dir.path() / "Vantory" / "vantory.db"; }
  fs::path profile() const { return dir.path() / "Vantory" / "profiles" / id / "data.db"; }
};

// Trailing newlines go first, then everything up to the last one left: "a\nb\n\n" becomes "a\nb"
// and gives "b". Text without a newline comes back whole and empty text stays empty, because npos
// + 1 wraps to 0 in both searches.
std::string last_line(const std::string& text) {
  std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
  return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

TEST(StoreChecks, BrokenRootIdentityStopsTheStart) {
  struct Case {
    const char* sql;
    const char* error;
  } cases[] = {
      {"UPDATE canonical_identity SET is_active = 0",
       "Validation error: Expected exactly one active local identity, found 0"},
      {"INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at) VALUES "
       "('local-user', 'Old', '{}', 'UTC', 'x', 'x')",
       "Validation error: Legacy local-user rows remain after canonical identity migration: user_profile.id=1"},
  };
  // Each case damages its own fresh store, so one broken row cannot cause the failure that the
  // next case expects. The error is compared with the whole last line, which also fixes the order
  // of the prefixes put before it.
  for (const auto& c : cases) {
    Store store;
    open_store_file_unchecked(store.root()).exec(c.sql);
    auto run = HostProcess::run_once(store.dir.path(), "");
    EXPECT_EQ(run.exit_code, 1) << c.sql;
    EXPECT_EQ(last_line(run.err),
              std::string("Failed to initialize application: Failed to initialize database: ") + c.error)
        << run.err;
  }
}

TEST(StoreChecks, ProfileFileThatFailsValidationStopsTheStart) {
  struct Case {
    const char* sql;    // run on the profile file with foreign keys off
    // The id is generated by each store's first start, so a case can hold only the text after it.
    // The two later cases name an owner 'other' that has no user_profile row. That keeps the
    // profile count at zero strays and lets the named column be the one reported.
    std::string error;  // after "Profile database for <id> "
  } cases[] = {
      {"INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at) VALUES "
       "('other', 'Other', '{}', 'UTC', 'x', 'x')",
       "contains 1 stray row(s) in user_profile.id"},
      {"INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES ('p', 'other', 'P', 'x', 'x')",
       "contains 1 stray row(s) in projects.user_id"},
      {"INSERT INTO sync_tombstones (id, entity_type, entity_id, local_profile_id, device_id, deleted_at) VALUES "
       "('t', 'project', 'p', 'other', 'd', 'x')",
       "contains 1 stray row(s) in sync_tombstones.local_profile_id"},
  };
  for (const auto& c : cases) {
    Store store;
    open_store_file_unchecked(store.profile()).exec(c.sql);
    auto run = HostProcess::run_once(store.dir.path(), "");
    EXPECT_EQ(run.exit_code, 1) << c.sql;
    EXPECT_EQ(
        last_line(run.err),
        "Failed to initialize application: Failed to initialize database: Internal error: validate active profile "
        "database: Validation error: Profile database for " +
            store.id + " " + c.error)
        << run.err;
  }
}

// The seeding rebuilds the identity row on every open, so a file that lost its
// profile row fails there (the identity row needs its profile), before the
// validation would count the rows.
TEST(StoreChecks, ProfileFileWithoutItsProfileRowStopsTheStartAtTheSeeding) {
  Store store;
  open_store_file_unchecked(store.profile()).exec("DELETE FROM user_profile");
  auto run = HostProcess::run_once(store.dir.path(), "");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(last_line(run.err),
            "Failed to initialize application: Failed to initialize database: Internal error: seed active profile "
            "database: Internal error: insert "
            "profile canonical identity: FOREIGN KEY constraint failed");
}

// The same foreign owner that stops the start when it stands in projects.user_id is tolerated in
// workbook_notes.user_id: the host must still exit with 0.
TEST(StoreChecks, RowsOfOtherOwnersInNotesTasksAndBlocksDoNotFailTheStart) {
  Store store;
  open_store_file_unchecked(store.profile())
      .exec(
          "INSERT INTO workbook_notes (id, user_id, note_time, date_local, body, created_at, updated_at) VALUES "
          "('n', 'other', 'x', '2025-01-01', 'x', 'x', 'x')");
  auto run = HostProcess::run_once(store.dir.path(), "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

// The kind is trimmed, keeps its case, and has unsuitable characters replaced one for one by
// underscores: "..\\x" is two dots, a backslash and x, so it gives "___x", and the six characters
// before x in "../../x" give six. No separator survives, so the folder stays directly under base.
// A kind with nothing usable in it, such as "***", falls back to "files", while "_a_" keeps its
// own underscores.
TEST(StoreChecks, StorageFoldersOfTheActiveProfile) {
  Store store;
  fs::path base = store.dir.path() / "Vantory" / "profiles" / store.id;
  struct Case {
    json kind;
    fs::path folder;
  } cases[] = {
      {nullptr, base},
      {"", base},
      {"   ", base},
      {"app_icons", base / "app_icons"},
      {" Exports ", base / "Exports"},
      {"my icons", base / "my_icons"},
      {"..\\x", base / "___x"},
      {"../../x", base / "______x"},
      {"\u00e9", base / "files"},
      {"***", base / "files"},
      {"_a_", base / "_a_"},
  };
  HostProcess host(store.dir.path());
  for (const auto& c : cases) {
    json args = json::object();
    // The null case leaves the argument out altogether, which must give the same folder as an
    // empty or blank kind.
    if (!c.kind.is_null()) args["kind"] = c.kind;
    HostReply reply = host.call("get_profile_storage_dir", args);
    ASSERT_TRUE(reply.ok) << c.kind << ": " << reply.error;
    EXPECT_EQ(reply.value, c.folder.string()) << c.kind;
    // The call has to create the folder as well as name it, since nothing else in this test makes
    // the subfolders.
    EXPECT_TRUE(fs::is_directory(c.folder)) << c.folder;
  }
  // Asking again once the folder exists must succeed with the same path.
  EXPECT_EQ(host.call("get_profile_storage_dir", {{"kind", "exports"}}).value,
            host.call("get_profile_storage_dir", {{"kind", "exports"}}).value);
  EXPECT_EQ(host.finish(), 0);
}

}  // namespace
}  // namespace vantory::test
