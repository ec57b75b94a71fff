// The application in front read from a real X server with a real window
// manager (Xvfb + openbox), through vantory-host.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/desktop_services.h"
#include "support/host_process.h"
#include "support/probe_window.h"

namespace vantory::test {
namespace {

using nlohmann::json;

std::optional<json> wait_value(HostProcess& host, const std::string& cmd, bool want_null, int timeout_ms = 10000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    HostReply r = host.call(cmd);
    if (r.ok && r.value.is_null() == want_null) return r.value;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

TEST(WidgetWindowOnX11, TheActiveWindowGivesItsApplicationAndAnchor) {
  XvfbServer x;
  std::map<std::string, std::string> env{{"DISPLAY", x.display()}, {"GDK_BACKEND", "x11"}};
  WindowManager wm(env);
  ProbeWindow probe(env, "vantory-probe", 400, 300);
  ASSERT_FALSE(probe.pid().empty()) << "the probe window did not map";
  std::string pid = probe.pid();
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/" + pid + "/exe");

  TempDir data;
  HostProcess host(data.path(), {}, {{"DISPLAY", x.display()}});
  auto app = wait_value(host, "get_active_app_window", false);
  ASSERT_TRUE(app) << "no active application";
  EXPECT_EQ(
      *app,
      json({{"app_name", exe.filename().string()}, {"window_title", "vantory-probe"}, {"exe_path", exe.string()}}));

  // The centre of the frame: the client's centre moved by half the frame's extents (a title bar
  // above, thin borders around). Read again until the window and the anchor agree: the window
  // manager may still be placing the window when the host first answers.
  auto geometry = [&] {
    std::string text;
    std::map<std::string, int> g;
    if (run_command({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"}, env, &text) != 0) return g;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      auto eq = line.find('=');
      if (eq != std::string::npos) g[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
    }
    return g;
  };
  std::map<std::string, int> g;
  json anchor;
  auto agree = [&] {
    return g["WIDTH"] == 400 && anchor.is_array() && std::abs(anchor[0].get<int>() - (g["X"] + 200)) <= 10 &&
           std::abs(anchor[1].get<int>() - (g["Y"] + 150)) <= 30;
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  do {
    g = geometry();
    HostReply r = host.call("get_foreground_window_anchor");
    anchor = r.ok ? r.value : json(r.error);
    if (!agree()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (!agree() && std::chrono::steady_clock::now() < deadline);
  EXPECT_TRUE(agree()) << "the anchor " << anchor.dump() << " for the window at " << g["X"] << "," << g["Y"] << " "
                       << g["WIDTH"] << "x" << g["HEIGHT"];

  ASSERT_EQ(run_command({"xdotool", "getactivewindow", "windowminimize", "--sync"}, env), 0);
  EXPECT_TRUE(wait_value(host, "get_foreground_window_anchor", true)) << "a minimised window has no anchor";
  EXPECT_EQ(host.finish(), 0) << host.stderr_text();
}

}  // namespace
}  // namespace vantory::test
