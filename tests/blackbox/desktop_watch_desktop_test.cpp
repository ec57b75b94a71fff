// The desktop watch on a real X server with a real window manager (Xvfb +
// openbox): what it tells of windows and of the pointer, and that a desktop
// at rest tells nothing.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <memory>

#include "platform/desktop_windows.h"
#include "support/desktop_services.h"
#include "support/probe_window.h"

namespace vantory::test {
namespace {

// What the watch tells within `ms` (everything it read in that time).
platform::DesktopWatch::Seen seen_within(platform::DesktopWatch& watch, int ms) {
  platform::DesktopWatch::Seen all;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return all;
    pollfd p{watch.fd(), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
    auto s = watch.take();
    all.windows = all.windows || s.windows;
    all.pointer = all.pointer || s.pointer;
  }
}

class DesktopWatchOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = {{"DISPLAY", x_.display()}, {"GDK_BACKEND", "x11"}};
    wm_ = std::make_unique<WindowManager>(env_);
    setenv("DISPLAY", x_.display().c_str(), 1);
    std::string why;
    watch_ = platform::x11_desktop_watch(why);
    ASSERT_TRUE(watch_) << why;
    // The window manager's own start-up settles first.
    seen_within(*watch_, 800);
  }

  XvfbServer x_;
  std::map<std::string, std::string> env_;
  std::unique_ptr<WindowManager> wm_;
  std::unique_ptr<platform::DesktopWatch> watch_;
};

TEST_F(DesktopWatchOnX11, WindowsMappedMovedRaisedAndFocusedAreToldAndARestingDesktopTellsNothing) {
  ProbeWindow probe(env_, "vantory-watch-probe", 300, 200);
  ASSERT_FALSE(probe.pid().empty()) << "the probe window did not map";
  EXPECT_TRUE(seen_within(*watch_, 2000).windows) << "a window mapped";
  seen_within(*watch_, 500);

  auto quiet = seen_within(*watch_, 1000);
  EXPECT_FALSE(quiet.windows) << "nothing moved";
  EXPECT_FALSE(quiet.pointer);

  struct Step {
    const char* what;
    std::vector<std::string> args;
  };
  const Step steps[] = {
      {"moved", {"search", "--name", "vantory-watch-probe", "windowmove", "600", "400"}},
      {"resized", {"search", "--name", "vantory-watch-probe", "windowsize", "500", "300"}},
      {"minimised", {"search", "--name", "vantory-watch-probe", "windowminimize"}},
      {"activated", {"search", "--name", "vantory-watch-probe", "windowactivate"}},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(x_.xdotool(step.args)) << step.what;
    EXPECT_TRUE(seen_within(*watch_, 2000).windows) << step.what;
    seen_within(*watch_, 300);
  }
}

TEST_F(DesktopWatchOnX11, DeviceMotionIsToldOnlyWhileWatchedAndAWarpShowsInThePointersPlace) {
  // xdotool's relative moves go through XTest, as a device's do; its absolute ones are warps.
  ASSERT_TRUE(x_.xdotool({"mousemove_relative", "10", "10"}));
  EXPECT_FALSE(seen_within(*watch_, 500).pointer) << "not watched yet";

  ASSERT_TRUE(watch_->watch_pointer(true));
  EXPECT_FALSE(seen_within(*watch_, 500).pointer) << "a still pointer";
  ASSERT_TRUE(x_.xdotool({"mousemove_relative", "30", "20"}));
  auto moved = seen_within(*watch_, 2000);
  EXPECT_TRUE(moved.pointer) << "the pointer moved";
  EXPECT_FALSE(moved.windows) << "a pointer move is not a window change";

  ASSERT_TRUE(x_.xdotool({"mousemove", "700", "500"}));
  EXPECT_EQ(watch_->pointer(), (std::array<int, 2>{700, 500}));

  ASSERT_TRUE(watch_->watch_pointer(false));
  ASSERT_TRUE(x_.xdotool({"mousemove_relative", "10", "10"}));
  EXPECT_FALSE(seen_within(*watch_, 500).pointer) << "no longer watched";
}

}  // namespace
}  // namespace vantory::test
