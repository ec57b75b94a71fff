#include "support/probe_window.h"

#include <cstdlib>

namespace vantory::test {
namespace {

// Arguments: title, width, height. Writes its pid to fd 3 once it is mapped.
constexpr const char* kProbeWindow = R"PY(
import os, sys, gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk, GLib
w = Gtk.Window(title=sys.argv[1])
w.set_default_size(int(sys.argv[2]), int(sys.argv[3]))
w.move(100, 150)
def mapped(*_):
    os.write(3, f"{os.getpid()}\n".encode()); os.close(3)
w.connect("map-event", mapped)
w.show_all()
GLib.timeout_add(60000, Gtk.main_quit)
Gtk.main()
)PY";

// The probe's environment: `env`, and unless it names one, a session bus address where no bus listens.
// Without any, GTK has D-Bus autolaunch a session bus for the X server (dbus-launch), and when the
// server goes dbus-launch sends that bus SIGTERM and, three seconds later, SIGKILL to the process id it
// had, by then gone and free for any other program's process.
std::map<std::string, std::string> probe_env(std::map<std::string, std::string> env) {
  if (!env.contains("DBUS_SESSION_BUS_ADDRESS")) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    env["DBUS_SESSION_BUS_ADDRESS"] =
        std::string("unix:path=") + (runtime ? runtime : "/nonexistent") + "/no-session-bus";
  }
  return env;
}

}  // namespace

ProbeWindow::ProbeWindow(const std::map<std::string, std::string>& env, const std::string& title, int width, int height)
    : process_({"/usr/bin/python3", "-c", kProbeWindow, title, std::to_string(width), std::to_string(height)},
               probe_env(env), true, 20000) {}

}  // namespace vantory::test
