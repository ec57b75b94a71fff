// The desktop watch on a real X server with a real window manager (Xvfb +
// openbox): what it tells of windows and of the pointer, and what it does not.
// What the watch did not tell is read up to a mark on the root window made after
// the act, so it has had every event the act gave.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop_windows.h"
#include "support/desktop_services.h"
#include "support/probe_window.h"
#include "support/watch_mark.h"

namespace vantory::test {
namespace {

using Seen = platform::DesktopWatch::Seen;

void add(Seen& all, const Seen& s) {
  all.windows = all.windows || s.windows;
  all.pointer = all.pointer || s.pointer;
}

// What the watch tells until `enough` holds of it (or the deadline, a bound on a failure).
Seen seen_until(platform::DesktopWatch& watch, const std::function<bool(const Seen&)>& enough) {
  Seen all;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!enough(all) && std::chrono::steady_clock::now() < deadline) {
    pollfd p{watch.fd(), POLLIN, 0};
    poll(&p, 1, 100);
    add(all, watch.take());
  }
  return all;
}

class DesktopWatchOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = {{"DISPLAY", x_.display()}, {"GDK_BACKEND", "x11"}};
    wm_ = std::make_unique<WindowManager>(env_);  // its start-up done
    setenv("DISPLAY", x_.display().c_str(), 1);
    std::string why;
    watch_ = platform::x11_desktop_watch(why);
    ASSERT_TRUE(watch_) << why;
  }

  XvfbServer x_;
  std::map<std::string, std::string> env_;
  std::unique_ptr<WindowManager> wm_;
  std::unique_ptr<platform::DesktopWatch> watch_;
};

TEST_F(DesktopWatchOnX11, WindowsMappedMovedRaisedAndFocusedAreToldAndARootPropertyItDoesNotFollowIsNot) {
  Seen quiet = told_to_mark(x_, *watch_);
  EXPECT_FALSE(quiet.windows) << "a desktop that only had its root window marked";
  EXPECT_FALSE(quiet.pointer);

  ProbeWindow probe(env_, "vantory-watch-probe", 300, 200);
  ASSERT_FALSE(probe.pid().empty()) << "the probe window did not map";
  EXPECT_TRUE(seen_until(*watch_, [](const Seen& s) { return s.windows; }).windows) << "a window mapped";
  // The window manager is done with the new window once it has made it the active one.
  auto first_line = [&](std::vector<std::string> args) {
    std::string out;
    run_command(std::move(args), env_, &out);
    return out.substr(0, out.find('\n'));
  };
  std::string id = first_line({"xdotool", "search", "--name", "vantory-watch-probe"});
  ASSERT_FALSE(id.empty());
  std::string active;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while ((active = first_line({"xdotool", "getactivewindow"})) != id && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(active, id) << "the probe window never became the active one";
  told_to_mark(x_, *watch_);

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
    EXPECT_TRUE(seen_until(*watch_, [](const Seen& s) { return s.windows; }).windows) << step.what;
    told_to_mark(x_, *watch_);
  }
}

TEST_F(DesktopWatchOnX11, DeviceMotionIsToldOnlyWhileWatchedAndAWarpShowsInThePointersPlace) {
  // xdotool's relative moves go through XTest, as a device's do; its absolute ones are warps.
  ASSERT_TRUE(x_.xdotool({"mousemove_relative", "10", "10"}));
  EXPECT_FALSE(told_to_mark(x_, *watch_).pointer) << "not watched yet";

  ASSERT_TRUE(watch_->watch_pointer(true));
  EXPECT_FALSE(told_to_mark(x_, *watch_).pointer) << "a still pointer";
  ASSERT_TRUE(x_.xdotool({"mousemove_relative", "30", "20"}));
  Seen moved = told_to_mark(x_, *watch_);
  EXPECT_TRUE(moved.pointer) << "the pointer moved";
  EXPECT_FALSE(moved.windows) << "a pointer move is not a window change";

  ASSERT_TRUE(x_.xdotool({"mousemove", "700", "500"}));
  EXPECT_EQ(watch_->pointer(), (std::array<int, 2>{700, 500}));

  ASSERT_TRUE(watch_->watch_pointer(false));
  ASSERT_TRUE(x_.xdotool({"mousemove_relative", "10", "10"}));
  EXPECT_FALSE(told_to_mark(x_, *watch_).pointer) << "no longer watched";
}

}  // namespace
}  // namespace vantory::test
