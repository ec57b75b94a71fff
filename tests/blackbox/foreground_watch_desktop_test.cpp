// The foreground watch on a real X server with a real window manager (Xvfb +
// openbox): it tells of a new active window and of the active window's new
// title, and of nothing a window behind it does (read up to a mark on the root
// window made after each act, so the watch has had every event of it); and the
// application in front, as vantory-host answers it, follows a renamed window on
// that word.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop_windows.h"
#include "support/desktop_services.h"
#include "support/host_process.h"
#include "support/probe_window.h"
#include "support/watch_mark.h"

namespace vantory::test {
namespace {

using nlohmann::json;

class ForegroundOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = {{"DISPLAY", x_.display()}, {"GDK_BACKEND", "x11"}};
    wm_ = std::make_unique<WindowManager>(env_);
    for (const char* title : {"vantory-front-a", "vantory-front-b"}) {
      probes_.push_back(std::make_unique<ProbeWindow>(env_, title, 300, 200));
      ASSERT_FALSE(probes_.back()->pid().empty()) << title << " did not map";
      std::string ids;
      ASSERT_EQ(run_command({"xdotool", "search", "--name", title}, env_, &ids), 0) << title;
      std::istringstream first(ids);
      std::string id;
      ASSERT_TRUE(std::getline(first, id) && !id.empty()) << title;
      ids_.push_back(id);
    }
  }

  bool activate(size_t probe) { return x_.xdotool({"windowactivate", "--sync", ids_[probe]}); }
  bool rename(size_t probe, const std::string& title) {
    return x_.xdotool({"set_window", "--name", title, ids_[probe]});
  }

  XvfbServer x_;
  std::map<std::string, std::string> env_;
  std::unique_ptr<WindowManager> wm_;
  std::vector<std::unique_ptr<ProbeWindow>> probes_;
  std::vector<std::string> ids_;
};

TEST_F(ForegroundOnX11, TheWatchTellsOfTheActiveWindowAndItsTitleOnly) {
  ASSERT_TRUE(activate(0));
  setenv("DISPLAY", x_.display().c_str(), 1);
  std::string why;
  auto watch = platform::x11_foreground_watch(why);
  ASSERT_TRUE(watch) << why;
  told_to_mark(x_, *watch);
  EXPECT_FALSE(told_to_mark(x_, *watch)) << "a desktop that only had its root window marked";

  struct Step {
    const char* what;
    std::function<bool()> act;
    bool told;
  };
  const Step steps[] = {
      {"the active window renamed", [&] { return rename(0, "vantory-front-a2"); }, true},
      {"a window behind it renamed", [&] { return rename(1, "vantory-front-b2"); }, false},
      {"another window activated", [&] { return activate(1); }, true},
      {"the window left renamed", [&] { return rename(0, "vantory-front-a3"); }, false},
      {"the newly active window renamed", [&] { return rename(1, "vantory-front-b3"); }, true},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(step.act()) << step.what;
    EXPECT_EQ(told_to_mark(x_, *watch), step.told) << step.what;
  }
}

TEST_F(ForegroundOnX11, TheApplicationInFrontFollowsARenamedWindowOnTheWatchsWord) {
  ASSERT_TRUE(activate(0));
  TempDir data;
  HostProcess host(data.path(), {}, {{"DISPLAY", x_.display()}});
  // Until the answer has this title; false at the timeout.
  auto titled = [&](const std::string& title, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
      HostReply r = host.call("get_active_app_window");
      if (r.ok && r.value.is_object() && r.value.value("window_title", "") == title) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  };
  ASSERT_TRUE(titled("vantory-front-a", 10000));
  // Well within the slow re-reading (ten seconds): only the watch's word brings these this soon.
  ASSERT_TRUE(rename(0, "vantory-front-renamed"));
  EXPECT_TRUE(titled("vantory-front-renamed", 4000)) << "the active window renamed";
  ASSERT_TRUE(activate(1));
  EXPECT_TRUE(titled("vantory-front-b", 4000)) << "another window activated";
  EXPECT_EQ(host.finish(), 0) << host.stderr_text();
}

}  // namespace
}  // namespace vantory::test
