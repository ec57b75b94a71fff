/*
 * Checks render_node_present on folders made for the purpose: a name counts only as renderD
 * followed by digits to its end, and a folder that does not exist gives false. The entries are
 * ordinary files, so the answer rests on names, not on device types.
 */
#include "platform/render_node.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* what;
  std::vector<const char*> entries;
  bool present;
};

TEST(RenderNode, FoundOnlyAsRenderDAndItsNumber) {
  const std::vector<Case> cases = {
      {"an empty folder", {}, false},
      {"a display card only (a display without GPU drawing)", {"card0"}, false},
      {"a render node", {"card0", "renderD128"}, true},
      {"a render node alone", {"renderD129"}, true},
      {"names that only start like one", {"renderD", "renderD12x", "by-path"}, false},
  };
  for (const Case& c : cases) {
    // The process id keeps parallel runs apart, and clearing the folder first removes what an
    // interrupted run left.
    fs::path folder = fs::temp_directory_path() / ("vantory-dri-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : c.entries) std::ofstream(folder / name).put('\n');
    EXPECT_EQ(vantory::platform::render_node_present(folder.string()), c.present) << c.what;
    fs::remove_all(folder);
  }
}

TEST(RenderNode, NoFolderIsNoNode) { EXPECT_FALSE(vantory::platform::render_node_present("/nonexistent/vantory/dri")); }

}  // namespace
