// The name a save dialog grants: the filter's extension is added when missing.
#include "shell/save_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace vantory::shell {
namespace {

struct Case {
  const char* chosen;
  // Extensions are written without their dot, and a name ending in one of them is left alone, not
  // just the first.
  std::vector<std::string> extensions;
  const char* granted;
};

TEST(SavePath, AddsTheFilterExtensionOnlyWhenMissing) {
  // The match ignores case, so .CSV stays. A dot alone is not enough: march.report becomes
  // march.report.csv. An empty list, the "*" filter and an empty name add nothing.
  const Case cases[] = {
      {"/home/u/Downloads/sessions", {"csv"}, "/home/u/Downloads/sessions.csv"},
      {"/home/u/Downloads/sessions.csv", {"csv"}, "/home/u/Downloads/sessions.csv"},
      {"/home/u/Downloads/sessions.CSV", {"csv"}, "/home/u/Downloads/sessions.CSV"},
      {"/home/u/Downloads/march.report", {"csv"}, "/home/u/Downloads/march.report.csv"},
      {"/home/u/portrait.jpg", {"png", "jpg"}, "/home/u/portrait.jpg"},
      {"/home/u/notes", {}, "/home/u/notes"},
      {"/home/u/anything", {"*"}, "/home/u/anything"},
      {"", {"csv"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(with_filter_extension(c.chosen, c.extensions), c.granted) << c.chosen;
}

TEST(SavePath, StartsInTheDownloadsFolderOrHome) {
  // The folder depends on the machine running the test, so only its existence as a directory is
  // checked, not its name.
  std::filesystem::path folder = default_save_folder();
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
}

}  // namespace
}  // namespace vantory::shell
