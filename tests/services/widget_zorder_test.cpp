// The z-order report and the application in front, on a scripted desktop.
#include <gtest/gtest.h>

#include <functional>

#include "platform/fake/fake_desktop_windows.h"
#include "services/foreground_app.h"
#include "services/widget_zorder.h"

namespace vantory::services {
namespace {

using nlohmann::json;
using platform::ScreenRect;
using platform::WindowFacts;
using platform::WindowId;
using platform::fake::FakeDesktopWindows;
using platform::fake::FakeProcessTable;

// These are process ids. kNameless is entered in neither the executables nor the names table,
// which makes it the process about which nothing can be read.
constexpr uint32_t kBrowser = 100, kPlayer = 200, kPanel = 300, kNameless = 400;
constexpr ScreenRect kScreen{0, 0, 1920, 1080};
constexpr ScreenRect kWidgetRect{1500, 500, 400, 556};

// A fresh desktop for each test: one browser window, then the widget on top of it. Windows added
// later stack above the widget in the order of the calls, so the first one added is the nearest to
// it and comes first in the report.
struct Desk {
  FakeDesktopWindows desktop;
  FakeProcessTable processes;
  WindowId widget = 0;

  Desk() {
    // The browser and the player have an executable path and the panel has only a short name, so
    // the cases cover both sources of a process name.
    processes.executables = {{kBrowser, "/opt/Browser/Chrome"}, {kPlayer, "/usr/bin/mpv"}};
    processes.names = {{kPanel, "Panel-Daemon"}};
    desktop.add({0, 0, 1920, 1080}, kBrowser);  // below the widget: never listed
    widget = desktop.add(kWidgetRect, processes.own, true);
  }
  WindowId add(ScreenRect r, uint32_t pid, bool above = false) { return desktop.add(r, pid, above); }
  json report() { return widget_zorder_report(desktop, processes, widget).to_json(); }
};

// Builds the expected entry for one window above the widget. Visible, cloaked and overlaps are
// fixed because every window these cases expect in the list has the same values there; windows
// that are hidden or do not overlap are left out of the report altogether.
json listed(const std::string& process, bool topmost, bool fullscreen) {
  return {{"process", process}, {"topmost", topmost}, {"visible", true},
          {"cloaked", false},   {"overlaps", true},   {"fullscreen", fullscreen}};
}

json report(bool demoted, std::vector<json> above, const std::string& foreground) {
  return {{"demoted", demoted}, {"above", above}, {"foreground", foreground}};
}

// One row of the table: arrange changes a new Desk, and the whole report is then compared with
// expected, so an extra or missing field fails the case too.
struct Case {
  const char* name;
  std::function<void(Desk&)> arrange;
  json expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct, so it must stay in the same namespace as Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ZorderCases : public ::testing::TestWithParam<Case> {};

TEST_P(ZorderCases, Report) {
  Desk d;
  GetParam().arrange(d);
  EXPECT_EQ(d.report(), GetParam().expected);
}

const Case kCases[] = {
    {"nothing_above", [](Desk&) {}, report(false, {}, "")},
    {"a_topmost_window_above",
     [](Desk& d) {
       // The window covers x 1600 to 1800 and y 600 to 800, inside the widget's 1500 to 1900 by
       // 500 to 1056. It is listed, but a topmost window above does not count as a demotion.
       d.add({1600, 600, 200, 200}, kPanel, true);
     },
     report(false, {listed("panel-daemon", true, false)}, "")},
    {"a_maximised_browser_above_demotes",
     [](Desk& d) {
       // At 1050 of the screen's 1080 pixels in height the window is maximised but not full
       // screen, so it counts as a normal window above the widget and demotes it.
       d.desktop.active = d.add({0, 0, 1920, 1050}, kBrowser);
     },
     report(true, {listed("chrome", false, false)}, "chrome")},
    {"foreground_none_without_an_active_window",
     [](Desk& d) {
       // The same window as in the case before, but active stays unset. A demoted report then says
       // "none", while a report without demotion leaves the foreground empty.
       d.add({0, 0, 1920, 1050}, kBrowser);
     },
     report(true, {listed("chrome", false, false)}, "none")},
    {"a_fullscreen_video_nearest_is_no_demotion",
     [](Desk& d) {
       // The nearest window that is not topmost decides. The full-screen player comes first, so
       // the normal browser above it does not demote, and the foreground stays empty although a
       // window is active.
       d.add(kScreen, kPlayer);                                // nearest to the widget
       d.desktop.active = d.add({0, 0, 1800, 900}, kBrowser);  // farther up
     },
     report(false, {listed("mpv", false, true), listed("chrome", false, false)}, "")},
    {"a_normal_window_before_the_fullscreen_one_demotes",
     [](Desk& d) {
       // The same two kinds of window in the opposite order: the browser, x 1400 to 2000 and y 400
       // to 1000, is nearest now and demotes the widget. The foreground names the active player,
       // not the window that caused the demotion.
       d.add({1400, 400, 600, 600}, kBrowser);
       d.desktop.active = d.add(kScreen, kPlayer);
     },
     report(true, {listed("chrome", false, false), listed("mpv", false, true)}, "mpv")},
    {"fullscreen_on_the_second_monitor",
     [](Desk& d) {
       d.desktop.monitor_list = {kScreen, {1920, 0, 1280, 1024}};
       // The widget now spans x 1800 to 2200, across the border at 1920, so windows that lie
       // wholly on the second monitor overlap it.
       d.desktop.windows[d.widget].rect = ScreenRect{1800, 100, 400, 556};  // across both
       // This window equals the second monitor's rectangle and not the first one's, so full screen
       // must be judged against each monitor rather than the main screen alone.
       d.add({1920, 0, 1280, 1024}, kPlayer);
       d.add({1920, 0, 1280, 1000}, kPlayer);  // the work area only: not full screen
     },
     report(false, {listed("mpv", false, true), listed("mpv", false, false)}, "")},
    {"beside_small_hidden_and_unreadable_windows_are_ignored",
     [](Desk& d) {
       // Its right edge is 0 + 1500 = 1500, the widget's left edge. Touching edges share no pixel,
       // so this is no overlap; the next window does the same vertically with 0 + 500.
       d.add({0, 0, 1500, 1080}, kBrowser);   // ends where the widget starts
       d.add({1500, 0, 400, 500}, kBrowser);  // ends where the widget's top is
       d.add({1600, 600, 20, 300}, kPanel);   // a 20-pixel tool window
       // Wide enough but only 29 pixels high. With the 20-pixel-wide window before it and the 30
       // by 30 one at the end, this shows that both sides must reach 30.
       d.add({1600, 600, 300, 29}, kPanel);
       // The rectangle and process are filled in and viewable is left at its default, so being
       // unmapped is the only reason to skip this window.
       WindowFacts hidden;
       hidden.rect = ScreenRect{1500, 500, 400, 556};
       hidden.pid = kBrowser;
       d.desktop.add(hidden);  // unmapped (another desktop, minimised)
       // The opposite gap: the window is viewable and has a process, but its rectangle could not
       // be read, so no overlap can be worked out.
       WindowFacts no_rect;
       no_rect.viewable = true;
       no_rect.pid = kBrowser;
       d.desktop.add(no_rect);
       // The id is put in the stacking order without an entry in the window table; the report has
       // to pass over it and go on to the windows after it.
       d.desktop.order.push_back(0xdead);          // gone while the list was read
       d.add({1850, 1000, 30, 30}, kPanel, true);  // the smallest that counts, one pixel inside
     },
     report(false, {listed("panel-daemon", true, false)}, "")},
    {"unknown_processes",
     [](Desk& d) {
       // Process id 0 and an id without any readable name both end as "unknown", and the windows
       // are still listed.
       d.add({1600, 600, 100, 100}, 0, true);          // no _NET_WM_PID
       d.add({1600, 600, 100, 100}, kNameless, true);  // nothing readable in /proc
     },
     report(false, {listed("unknown", true, false), listed("unknown", true, false)}, "")},
};

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(WidgetZorder, ZorderCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fifteen overlapping windows are stacked and the list stops at its limit. Since app0 was added
// first and is nearest, app0 to app11 remain and the three farthest, app12 to app14, are dropped.
TEST(WidgetZorder, AtMostTwelveNearestFirst) {
  Desk d;
  std::vector<WindowId> ids;
  for (int i = 0; i < 15; ++i) {
    d.processes.executables[1000 + i] = "/usr/bin/app" + std::to_string(i);
    ids.push_back(d.add({1600, 600, 100, 100}, 1000 + i, true));
  }
  json got = d.report();
  // A failed size check ends the test here, before the loop indexes entries that would not be
  // there.
  ASSERT_EQ(got["above"].size(), kZorderMaxListed);
  for (size_t i = 0; i < kZorderMaxListed; ++i) EXPECT_EQ(got["above"][i]["process"], "app" + std::to_string(i));
}

// Three ways to have no usable widget: no id at all, an id the desktop does not know, and a known
// window without a rectangle. The browser added first would demote a readable widget, so an empty
// report cannot come about by chance.
TEST(WidgetZorder, EmptyReportWithoutAReadableWidget) {
  Desk d;
  d.add({0, 0, 1920, 1050}, kBrowser);
  json empty = report(false, {}, "");
  EXPECT_EQ(widget_zorder_report(d.desktop, d.processes, std::nullopt).to_json(), empty);
  EXPECT_EQ(widget_zorder_report(d.desktop, d.processes, WindowId{0x9999}).to_json(), empty);
  d.desktop.windows[d.widget].rect.reset();
  EXPECT_EQ(d.report(), empty);
}

TEST(WidgetZorder, RaisePutsTheWidgetBackOnTop) {
  Desk d;
  d.add({0, 0, 1920, 1050}, kBrowser);
  // Confirms the starting state; without a demotion first, the clean report after raise would
  // prove nothing.
  ASSERT_TRUE(d.report()["demoted"]);
  // An empty optional means that raise had no error to report. Afterwards the browser lies below
  // the widget and so drops out of the list.
  EXPECT_EQ(d.desktop.raise(d.widget), std::nullopt);
  EXPECT_EQ(d.report(), report(false, {}, ""));
}

// The path "/" of process 2 has no file name, so the lookup goes on to the short name. Both
// sources are lower-cased, and ids 4 and 0, found in neither table, give "unknown".
TEST(ProcessName, ExecutableFileNameLowerCasedElseShortNameElseUnknown) {
  FakeProcessTable p;
  p.executables = {{1, "/opt/Vendor/Some App/Editor.BIN"}, {2, "/"}};
  p.names = {{2, "Kworker"}, {3, "Short"}};
  EXPECT_EQ(process_name(p, 1), "editor.bin");
  EXPECT_EQ(process_name(p, 2), "kworker");
  EXPECT_EQ(process_name(p, 3), "short");
  EXPECT_EQ(process_name(p, 4), "unknown");
  EXPECT_EQ(process_name(p, 0), "unknown");
}

TEST(ForegroundApp, ActiveWindowGivesItsApplication) {
  FakeDesktopWindows desktop;
  FakeProcessTable p;
  p.executables = {{kBrowser, "/opt/Browser/Chrome"}};
  p.names = {{kPanel, "Panel-Daemon"}};
  // Each call reads the desktop again, so the edits made below through desktop.windows show in the
  // next result.
  auto app = [&] { return active_app_window(desktop, p); };
  EXPECT_EQ(app(), std::nullopt);  // no active window

  WindowFacts f;
  f.viewable = true;
  f.rect = ScreenRect{0, 0, 800, 600};
  f.title = "Inbox – Mail";
  f.pid = kBrowser;
  desktop.active = desktop.add(f);
  ASSERT_TRUE(app());
  // Unlike process_name, the application name keeps its capitals: "Chrome", not "chrome".
  EXPECT_EQ(app()->to_json(),
            json({{"app_name", "Chrome"}, {"window_title", "Inbox – Mail"}, {"exe_path", "/opt/Browser/Chrome"}}));
  desktop.windows[*desktop.active].pid = kPanel;  // path unreadable, name readable
  EXPECT_EQ(app()->to_json(),
            json({{"app_name", "Panel-Daemon"}, {"window_title", "Inbox – Mail"}, {"exe_path", nullptr}}));
  desktop.windows[*desktop.active].pid = kNameless;
  EXPECT_EQ(app()->to_json(), json({{"app_name", "unknown"}, {"window_title", "Inbox – Mail"}, {"exe_path", nullptr}}));
  // With process id 0 the title is emptied as well, whereas the unreadable process just above
  // keeps its title.
  desktop.windows[*desktop.active].pid = 0;
  EXPECT_EQ(app()->to_json(), json({{"app_name", "unknown"}, {"window_title", ""}, {"exe_path", nullptr}}));
  // A window of this process gives no result at all, rather than an entry describing the program
  // itself.
  desktop.windows[*desktop.active].pid = p.own;  // our own window in front
  EXPECT_EQ(app(), std::nullopt);
  desktop.active = 0x7777;  // gone
  EXPECT_EQ(app(), std::nullopt);
}

TEST(ForegroundApp, AnchorIsTheCentreUnlessMinimisedOrEmpty) {
  FakeDesktopWindows desktop;
  EXPECT_EQ(foreground_window_anchor(desktop), std::nullopt);
  desktop.active = desktop.add({-1921, 100, 1001, 301}, kBrowser);
  // The left edge is -1921 and the right edge -920; their sum -2841 halved is -1420.5, which
  // truncates to -1420. Adding half the width to the left edge would give -1421 instead.
  // Vertically, (100 + 401) / 2 gives 250.
  EXPECT_EQ(foreground_window_anchor(desktop), (std::array<int32_t, 2>{-1420, 250}));  // halves truncate toward zero
  desktop.windows[*desktop.active].minimized = true;
  EXPECT_EQ(foreground_window_anchor(desktop), std::nullopt);
  desktop.windows[*desktop.active].minimized = false;
  // A width of zero leaves no area to take a centre of, even though the height is valid.
  desktop.windows[*desktop.active].rect = ScreenRect{10, 10, 0, 50};
  EXPECT_EQ(foreground_window_anchor(desktop), std::nullopt);
  desktop.windows[*desktop.active].rect.reset();
  EXPECT_EQ(foreground_window_anchor(desktop), std::nullopt);
}

}  // namespace
}  // namespace vantory::services
