// The widget's z-order report against a real X server with a window manager
// (Xvfb + openbox): the tracker window asks for it once a second on the main
// thread. Managed windows below the widget, and none or twelve (the most the
// report lists) unmanaged windows above it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/desktop_windows.h"
#include "services/widget_zorder.h"
#include "support/desktop_services.h"

namespace {

using namespace vantory;

Window make_window(Display* d, int x, int y, int w, int h, bool unmanaged) {
  XSetWindowAttributes attrs{};
  attrs.override_redirect = unmanaged ? True : False;
  Window win = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                             CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attrs);
  long pid = getpid();
  XChangeProperty(d, win, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  XMapWindow(d, win);
  return win;
}

// The platform layer's desktop connection is a static made before this file's
// X server when an earlier benchmark started the services, so it is closed
// only after the server has gone, and its last flush finds the connection
// dead. By then every benchmark has run and the process is ending: a lost
// connection ends it quietly instead of as a failure.
struct QuietXTeardown {
  QuietXTeardown() = default;
  QuietXTeardown(const QuietXTeardown&) = delete;
  QuietXTeardown& operator=(const QuietXTeardown&) = delete;
  ~QuietXTeardown() {
    XSetIOErrorHandler([](Display*) -> int { _exit(EXIT_SUCCESS); });
  }
};

// One X server and window manager for every run: the desktop connection of
// the platform layer is opened once and stays on this display.
const std::string& bench_display() {
  static QuietXTeardown quiet;  // made before the server, so it acts once the server is gone
  static test::XvfbServer server;
  static test::ChildProcess wm = [] {
    setenv("DISPLAY", server.display().c_str(), 1);
    return test::ChildProcess({"openbox"}, {{"DISPLAY", server.display()}});
  }();
  static bool settled = [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    return true;
  }();
  (void)quiet;
  (void)wm;
  (void)settled;
  return server.display();
}

void zorder_report(benchmark::State& state) {
  Display* d = XOpenDisplay(bench_display().c_str());
  if (!d) {
    state.SkipWithError("no X display");
    return;
  }
  for (int i = 0; i < state.range(0); ++i) make_window(d, 40 * (i % 20), 30 * (i % 20), 600, 400, false);
  Window widget = make_window(d, 1000, 200, 400, 556, true);
  for (int i = 0; i < state.range(1); ++i) make_window(d, 900 + 10 * i, 150 + 10 * i, 300, 300, true);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the window manager maps them all

  platform::DesktopWindows& desktop = platform::x11_desktop_windows();
  size_t listed = 0;
  for (auto _ : state) {
    auto report = services::widget_zorder_report(desktop, platform::proc_process_table(), widget);
    listed = report.above.size();
    benchmark::DoNotOptimize(report);
  }
  state.counters["listed"] = static_cast<double>(listed);
  state.counters["above"] = static_cast<double>(desktop.stacked_above(widget).size());
  XCloseDisplay(d);  // its windows go with it
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

}  // namespace

// {managed windows below, unmanaged windows above}
BENCHMARK(zorder_report)
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({10, 12})
    ->Args({100, 12})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
