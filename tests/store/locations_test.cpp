/*
 * Checks how the data folder is chosen from the environment and how the paths of profile databases
 * and storage folders are built from it. EnvGuard lets a test change the process environment and
 * undoes this when it goes out of scope. StoreTest points LOCALAPPDATA at a temporary folder, so
 * folders made by the storage test stay inside it.
 */
#include <gtest/gtest.h>

#include "migrated_store.h"
#include "store/locations.h"

namespace vantory::test {
namespace {

namespace fs = std::filesystem;

// Sets or clears environment variables for one test and puts them back after.
class EnvGuard {
 public:
  void set(const char* name, const char* value) {
    // Only the first call for a name saves the old value. The order test sets LOCALAPPDATA twice,
    // and saving again would store the test's own path as the original.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    // A null value removes the variable, which is not the same as setting it to an empty string.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Runs at the end of the test body and so before TearDown. LOCALAPPDATA first returns to the
  // fixture's folder and then to its value from outside.
  ~EnvGuard() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

class LocationsTest : public StoreTest {};

// LOCALAPPDATA wins over XDG_DATA_HOME, which wins over .local/share under HOME. Each stage
// removes the previous winner so that the next one is used.
TEST_F(LocationsTest, BaseFolderComesFromTheEnvironmentInOrder) {
  EnvGuard env;
  auto base = dir_.path().string();
  env.set("LOCALAPPDATA", (base + "/local").c_str());
  EXPECT_EQ(store::root_db_path(), fs::path(base) / "local/Vantory/vantory.db");
  // Asking for the path also creates the folder that holds the database.
  EXPECT_TRUE(fs::is_directory(fs::path(base) / "local/Vantory"));

  env.set("LOCALAPPDATA", nullptr);
  env.set("XDG_DATA_HOME", (base + "/xdg").c_str());
  EXPECT_EQ(store::root_db_path(), fs::path(base) / "xdg/Vantory/vantory.db");

  env.set("XDG_DATA_HOME", nullptr);
  env.set("HOME", (base + "/home").c_str());
  EXPECT_EQ(store::data_dir(), fs::path(base) / "home/.local/share/Vantory");

  env.set("HOME", nullptr);
  try {
    store::root_db_path();
    FAIL() << "expected an error";
  } catch (const AppError& error) {
    EXPECT_EQ(error.text(), "IO error: Could not determine app data directory");
  }
  try {
    // The same failure reaches the caller with a longer prefix when it comes through the storage
    // function.
    store::profile_storage_dir("p", std::nullopt);
    FAIL() << "expected an error";
  } catch (const AppError& error) {
    EXPECT_EQ(error.text(), "Internal error: Failed to get database config: Could not determine app data directory");
  }
}

TEST_F(LocationsTest, ProfileDatabaseSitsBesideTheRoot) {
  EXPECT_EQ(store::profile_database_path("/d/Vantory/vantory.db", "u1"), fs::path("/d/Vantory/profiles/u1/data.db"));
  // Building the path must not touch the disk.
  EXPECT_FALSE(fs::exists("/d"));
  // An id has to be a single folder name. These would point at the profiles folder itself, above
  // it or deeper inside it.
  for (const char* bad : {"", ".", "..", "../x", "a/b"}) {
    EXPECT_THROW(store::profile_database_path("/d/vantory.db", bad), AppError) << bad;
  }
  try {
    store::profile_database_path("vantory.db", "u1");
    FAIL() << "expected an error";
  } catch (const AppError& error) {
    EXPECT_EQ(error.text(), "Internal error: Database path has no parent");
  }
}

TEST_F(LocationsTest, StorageKindsBecomeSafeFolderNames) {
  struct Case {
    std::optional<std::string> kind;
    std::optional<std::string> folder;
  };
  // Outer spaces are trimmed and each unsuitable character becomes an underscore, so "../../etc"
  // gives six underscores and "etc". A name with no letter or digit left becomes "files", while a
  // blank or absent one gives no folder.
  const Case cases[] = {
      {"app_icons", "app_icons"},   {" Exports ", "Exports"}, {"my icons", "my_icons"}, {"..\\x", "___x"},
      {"\xc3\xa9", "files"},        {"***", "files"},         {"_a_", "_a_"},           {"../../etc", "______etc"},
      {std::nullopt, std::nullopt}, {"   ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(store::storage_folder_name(c.kind), c.folder) << c.kind.value_or("<none>");
}

TEST_F(LocationsTest, StorageDirIsCreatedAndStable) {
  auto profile = store::profile_storage_dir("owner", std::nullopt);
  EXPECT_EQ(profile, path("Vantory/profiles/owner"));
  EXPECT_TRUE(fs::is_directory(profile));
  // A blank kind means the profile folder itself, just as an absent one does.
  EXPECT_EQ(store::profile_storage_dir("owner", std::string(" ")), profile);
  auto exports = store::profile_storage_dir("owner", std::string("exports"));
  EXPECT_EQ(exports, path("Vantory/profiles/owner/exports"));
  EXPECT_EQ(store::profile_storage_dir("owner", std::string("exports")), exports);
  EXPECT_TRUE(fs::is_directory(exports));
  EXPECT_EQ(store::profile_dir("owner"), profile);
}

}  // namespace
}  // namespace vantory::test
