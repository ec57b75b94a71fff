// Whether a window is wholly covered by the windows stacked over it.
#include <gtest/gtest.h>

#include "shell/window_cover.h"

namespace vantory::shell {
namespace {

TEST(WindowCover, CoveredOnlyWhenNoPixelOnTheScreenShows) {
  const ScreenRect screen{0, 0, 1920, 1080};
  const ScreenRect popup{1500, 600, 400, 420};
  struct Case {
    const char* what;
    ScreenRect target;
    std::vector<ScreenRect> above;
    bool covered;
  } cases[] = {
      {"nothing above", popup, {}, false},
      {"a maximised window over it", popup, {{0, 0, 1920, 1061}}, true},
      {"a maximised window leaving its last row", {1500, 642, 400, 420}, {{0, 0, 1920, 1061}}, false},
      {"two windows that meet over it", popup, {{0, 0, 1700, 1080}, {1700, 0, 220, 1080}}, true},
      {"two windows with a one-pixel gap", popup, {{0, 0, 1700, 1080}, {1701, 0, 219, 1080}}, false},
      {"a window beside it", popup, {{0, 0, 1400, 1080}}, false},
      {"the part off the screen does not show", {1800, 900, 400, 420}, {{1700, 800, 220, 280}}, true},
      {"wholly off the screen", {2000, 0, 300, 300}, {}, true},
      {"no size", {10, 10, 0, 0}, {}, true},
      {"an empty window above counts for nothing", popup, {{0, 0, 0, 0}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(fully_covered(c.target, screen, c.above), c.covered) << c.what;
}

}  // namespace
}  // namespace vantory::shell
