// The widget window commands through the dispatcher, on a scripted desktop,
// and in vantory-host, which has no windows.
#include <gtest/gtest.h>

#include <future>

#include "commands/companions/widget_window_commands.h"
#include "ipc/dispatcher.h"
#include "platform/fake/fake_desktop_windows.h"
#include "support/host_process.h"
#include "support/recording_sink.h"

namespace vantory::commands {
namespace {

using nlohmann::json;
using platform::WindowId;

// The member order matters: dispatcher is built from app, bodies and both pools, so they have to
// be declared before it. app holds plain pointers to the fakes beside it, and the two shell
// callbacks capture this, so a Harness must stay where it was constructed and not be copied or
// moved.
struct Harness {
  test::RecordingSink sink;
  platform::fake::FakeDesktopWindows desktop;
  platform::fake::FakeProcessTable processes;
  AppContext app;
  ipc::BodyTable bodies;
  ThreadPool tasks{1, "t-task"};
  ThreadPool blocking{1, "t-block"};
  ipc::Dispatcher dispatcher{app, bodies, tasks, blocking};
  // A label that is absent stands for a window that does not exist, while the value 0 stands for
  // one that exists without an X window. The raise command answers null to the first and an error
  // to the second.
  std::map<std::string, std::optional<uint64_t>> native;  // label → X window
  std::vector<std::string> cleared;
  WindowId widget = 0;

  Harness() {
    app.events = &sink;
    app.desktop_windows = &desktop;
    app.processes = &processes;
    app.shell.native_window = [this](std::string_view label) -> std::optional<uint64_t> {
      auto it = native.find(std::string(label));
      return it == native.end() ? std::nullopt : it->second;
    };
    // Returns false for an unknown label, which the repair command treats as nothing to do. Known
    // labels are recorded in call order, so a test can see which window was touched.
    app.shell.clear_background = [this](std::string_view label) {
      if (!native.count(std::string(label))) return false;
      cleared.emplace_back(label);
      return true;
    };
    attach_widget_window_commands(bodies);
    // The mixed case is needed: the z-order report names this program in lower case, while the
    // active application keeps the spelling of the file name.
    processes.executables[7] = "/usr/bin/Firefox-ESR";
    widget = desktop.add({100, 100, 400, 556}, processes.own, true);
    native["mini"] = widget;
    native["main"] = desktop.add({0, 0, 1280, 800}, processes.own);
    desktop.order = {native["main"].value(), widget};
  }

  // The reply is written into a local captured by reference, so this works only for commands that
  // answer before invoke returns. The window argument is the label of the calling window.
  ipc::Reply call(std::string_view name, const std::string& window = "main") {
    ipc::Reply out;
    EXPECT_TRUE(dispatcher.invoke(name, {json::object(), false}, window, [&out](ipc::Reply r) { out = std::move(r); }));
    return out;
  }
};

TEST(WidgetWindowCommands, RaiseAndReportTheWidget) {
  Harness h;
  // Rectangles are x, y, width and height, so the widget spans 100 to 500 by 100 to 656 and this
  // foreign window covers it completely.
  WindowId browser = h.desktop.add({0, 0, 1920, 1050}, 7);
  h.desktop.active = browser;
  ipc::Reply report = h.call("widget_zorder_report");
  ASSERT_TRUE(report.ok) << report.error;
  EXPECT_EQ(report.value["demoted"], true);
  EXPECT_EQ(report.value["foreground"], "firefox-esr");
  EXPECT_EQ(report.value["above"].size(), 1u);

  ipc::Reply raised = h.call("raise_widget_window");
  ASSERT_TRUE(raised.ok) << raised.error;
  EXPECT_EQ(raised.value, nullptr);
  EXPECT_EQ(h.desktop.raised, std::vector<WindowId>{h.widget});
  // With nothing above the widget any more, foreground goes back to an empty string together with
  // the empty list.
  EXPECT_EQ(h.call("widget_zorder_report").value,
            json({{"demoted", false}, {"above", json::array()}, {"foreground", ""}}));

  // The desktop's error text has to reach the caller word for word.
  h.desktop.raise_error = "the X server refused to raise the window: BadWindow";
  EXPECT_EQ(h.call("raise_widget_window").error, "the X server refused to raise the window: BadWindow");
  h.native["mini"] = 0;  // exists without an X window
  EXPECT_EQ(h.call("raise_widget_window").error, "the widget window has no X11 window");
}

TEST(WidgetWindowCommands, WithoutTheWidgetRaiseIsNullAndTheReportEmpty) {
  Harness h;
  h.native.erase("mini");
  // Even a large foreign window leaves the report empty here, because there is no widget it could
  // cover.
  h.desktop.add({0, 0, 1920, 1050}, 7);
  EXPECT_EQ(h.call("raise_widget_window").value, nullptr);
  EXPECT_TRUE(h.call("raise_widget_window").ok);
  EXPECT_TRUE(h.desktop.raised.empty());
  EXPECT_EQ(h.call("widget_zorder_report").value,
            json({{"demoted", false}, {"above", json::array()}, {"foreground", ""}}));
}

TEST(WidgetWindowCommands, TransparencyRepairActsOnTheCallingWindowAndNeedsACompositor) {
  Harness h;
  ipc::Reply ok = h.call("repair_window_transparency", "mini");
  ASSERT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.value, nullptr);
  EXPECT_EQ(h.cleared, std::vector<std::string>{"mini"});
  h.desktop.compositor = false;
  EXPECT_EQ(h.call("repair_window_transparency", "main").error,
            "no compositing manager is running: the window \"main\" stays opaque");
  // "main" is listed although its call failed: the background is cleared even when no compositor
  // runs, and the error only tells that the window will still look opaque.
  EXPECT_EQ(h.cleared, (std::vector<std::string>{"mini", "main"}));
  // A caller without a window of its own has nothing to repair.
  EXPECT_TRUE(h.call("repair_window_transparency", "dashboard").ok);
}

TEST(WidgetWindowCommands, ActiveApplicationAndAnchor) {
  Harness h;
  EXPECT_EQ(h.call("get_active_app_window").value, nullptr);
  EXPECT_EQ(h.call("get_foreground_window_anchor").value, nullptr);
  platform::WindowFacts f;
  f.viewable = true;
  // The anchor is the middle of this rectangle in whole pixels: 10 + 101 / 2 = 60 and 20 + 60 / 2
  // = 50, the odd width rounding down.
  f.rect = platform::ScreenRect{10, 20, 101, 60};
  f.pid = 7;
  f.title = "Start Page";
  h.desktop.active = h.desktop.add(f);
  EXPECT_EQ(h.call("get_active_app_window").value,
            json({{"app_name", "Firefox-ESR"}, {"window_title", "Start Page"}, {"exe_path", "/usr/bin/Firefox-ESR"}}));
  EXPECT_EQ(h.call("get_foreground_window_anchor").value, json::array({60, 50}));
  h.desktop.active = h.native["main"].value();  // our own window in front
  EXPECT_EQ(h.call("get_active_app_window").value, nullptr);
}

TEST(WidgetWindowCommands, WithoutADisplayEveryCommandAnswersWithoutFailing) {
  Harness h;
  h.desktop.why_unavailable = "no X display (DISPLAY is not set)";
  // An active window is set on purpose, so the null answers below come from the missing display
  // and not from an empty desktop. The queries answer null or an empty list, while the two
  // commands that act pass on the reason.
  h.desktop.active = h.desktop.add({0, 0, 100, 100}, 7);
  EXPECT_EQ(h.call("get_active_app_window").value, nullptr);
  EXPECT_EQ(h.call("get_foreground_window_anchor").value, nullptr);
  EXPECT_EQ(h.call("widget_zorder_report").value["above"], json::array());
  EXPECT_EQ(h.call("raise_widget_window").error, "no X display (DISPLAY is not set)");
  EXPECT_EQ(h.call("repair_window_transparency", "mini").error, "no X display (DISPLAY is not set)");
}

TEST(WidgetWindowCommandsInHost, NoWidgetWindowThere) {
  test::TempDir data;
  test::HostProcess host(data.path(), {}, {{"DISPLAY", ""}});
  auto raise = host.call("raise_widget_window", json::object(), "main");
  ASSERT_TRUE(raise.ok) << raise.error;
  EXPECT_EQ(raise.value, nullptr);
  auto report = host.call("widget_zorder_report", json::object(), "main");
  ASSERT_TRUE(report.ok) << report.error;
  EXPECT_EQ(report.value, json({{"demoted", false}, {"above", json::array()}, {"foreground", ""}}));
  // Succeeds without a display, unlike the scripted desktop above, because the host has no window
  // called "mini" to repair.
  auto repair = host.call("repair_window_transparency", json::object(), "mini");
  ASSERT_TRUE(repair.ok) << repair.error;
  EXPECT_EQ(repair.value, nullptr);
  EXPECT_EQ(host.call("get_active_app_window").value, nullptr);
  EXPECT_EQ(host.call("get_foreground_window_anchor").value, nullptr);
  EXPECT_EQ(host.finish(), 0);
}

}  // namespace
}  // namespace vantory::commands
