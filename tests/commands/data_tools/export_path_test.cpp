/*
 * Checks which export paths are accepted and how the file is then written. A relative path is
 * joined to the exports folder, which a callback supplies, and an absolute one passes only if
 * ExportGrants holds it. Resolving also creates the parent folders, which write_export needs to
 * find in place. Refusals are thrown as ipc::ErrorText.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "commands/data_tools/export_path.h"
#include "ipc/call.h"
#include "support/host_process.h"

namespace vantory::data_tools {
namespace {

namespace fs = std::filesystem;

class ExportPath : public ::testing::Test {
 protected:
  test::TempDir dir;
  fs::path exports = dir.path() / "profiles" / "owner" / "exports";
  ExportGrants grants;

  fs::path resolve(std::string_view path) {
    return resolve_export_path(
        path,
        [this] {
          fs::create_directories(exports);
          return exports;
        },
        grants);
  }
  // Gives a marker instead of failing when nothing is thrown, so a path accepted by mistake shows
  // up as a text mismatch next to the expected message.
  std::string refusal(std::string_view path) {
    try {
      resolve(path);
    } catch (const ipc::ErrorText& e) {
      return e.text;
    }
    return "(accepted)";
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(ExportPath, RelativePathsStayInsideTheExportsFolder) {
  EXPECT_EQ(resolve("2026/q1/report.csv"), exports / "2026" / "q1" / "report.csv");
  EXPECT_TRUE(fs::is_directory(exports / "2026" / "q1"));
  // The backslash separates folders as the slash does, and the extension is matched in either case
  // but kept as typed.
  EXPECT_EQ(resolve("./a\\b.JSON"), exports / "a" / "b.JSON");

  const std::string inside = "Relative export paths must stay inside the profile exports folder.";
  const std::string extension = "Exports must be written as .csv or .json files.";
  // "a\..\x.csv" would end up inside the folder and is refused all the same, so a parent step is
  // not resolved first. ".csv" is a name without an extension.
  struct Case {
    std::string path, text;
  } cases[] = {
      {"../x.csv", inside}, {"a/../../x.csv", inside}, {"a\\..\\x.csv", inside}, {"\\x.csv", inside},
      {"C:x.csv", inside},  {"x.txt", extension},      {"x", extension},         {".csv", extension},
      {"x.", extension},    {"dir/", extension},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.path), c.text) << c.path;
}

TEST_F(ExportPath, AbsolutePathsOnlyFromTheSaveDialog) {
  fs::path chosen = dir.path() / "Desktop" / "report.csv";
  EXPECT_EQ(refusal(chosen.string()), "Absolute export paths must be chosen in the save dialog.");
  // The refusal has to come before any folder is created.
  EXPECT_FALSE(fs::exists(chosen.parent_path()));
  grants.grant(chosen);
  // The exports folder is not consulted for an absolute path.
  EXPECT_EQ(resolve_export_path(
                chosen.string(), []() -> fs::path { throw ipc::ErrorText{"asked"}; }, grants),
            chosen);
  EXPECT_TRUE(fs::is_directory(chosen.parent_path()));
  EXPECT_EQ(refusal((dir.path() / "Desktop" / "other.csv").string()),
            "Absolute export paths must be chosen in the save dialog.");
}

TEST_F(ExportPath, SymbolicLinksInsideTheExportsFolderAreRefused) {
  fs::create_directories(exports);
  fs::create_directories(dir.path() / "outside");
  fs::create_directory_symlink(dir.path() / "outside", exports / "link");
  // The target does not exist, so the check has to look at the link itself; following it would
  // find nothing.
  fs::create_symlink(dir.path() / "outside" / "target.csv", exports / "file.csv");
  const std::string links = "Export paths may not pass through symbolic links.";
  EXPECT_EQ(refusal("link/x.csv"), links);
  EXPECT_EQ(refusal("file.csv"), links);

  fs::remove_all(exports);
  // The exports folder may not be a link either, not just the parts below it.
  fs::create_directory_symlink(dir.path() / "outside", exports);
  EXPECT_EQ(refusal("x.csv"), links);
  EXPECT_TRUE(fs::is_empty(dir.path() / "outside"));
}

TEST_F(ExportPath, WritesWholeFilesByRename) {
  fs::path target = resolve("report.csv");
  write_export(target, "a,b\n1,2\n");
  EXPECT_EQ(read(target), "a,b\n1,2\n");
  write_export(target, "replaced");
  EXPECT_EQ(read(target), "replaced");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(exports)) ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind
  try {
    // write_export creates no folders, so a missing parent surfaces as the system's error text.
    write_export(exports / "missing" / "x.csv", "x");
    FAIL();
  } catch (const ipc::ErrorText& e) {
    EXPECT_EQ(e.text, "No such file or directory (os error 2)");
  }
}

}  // namespace
}  // namespace vantory::data_tools
