// The order of start-up:
//  0. the allocator's heaps are limited (shell/malloc_arenas.h) and the
//     threads are kept from real-time scheduling (shell/time_sharing.h);
//  1. the single-instance check on the session bus: a second launch hands
//     over to the running instance and exits 0 before it touches the store
//     (no migrations, backups or repair of the first instance's running entry);
//  2. the store start-up: on failure the error box and exit 1;
//  3. the shell's plugins in their order, the state objects;
//  4. the context, built on a thread with an 8 MiB stack (exit 101 on failure);
//  5. the event loop: the window "main", the setup hook, then events until Quit.
#include "shell/start_up.h"

#include <gtk/gtk.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/embedded.h"
#include "app/log.h"
#include "app/program.h"
#include "commands/companions/widget_window_commands.h"
#include "services/power_monitor.h"
#include "services/quick_actions.h"
#include "shell/config.h"
#include "shell/desktop_shell.h"
#include "shell/error_box.h"
#include "shell/event_sink.h"
#include "shell/foreground_signal.h"
#include "shell/malloc_arenas.h"
#include "shell/plugins/plugin.h"
#include "shell/quick_action_ports.h"
#include "shell/startup_clock.h"
#include "shell/time_sharing.h"
#include "shell/window_handles.h"

namespace vantory::shell {
namespace {

constexpr size_t kContextStack = size_t(8) << 20;

// What the context thread builds: the checked configuration and assets.
struct ShellContext {
  bool ok = false;
  std::string failure;
};

void* build_context(void* out) {
  auto* context = static_cast<ShellContext*>(out);
  if (!embedded::find(embedded::embedded_ui(), main_window_options().url)) {
    context->failure = "the embedded interface has no " + main_window_options().url;
    return nullptr;
  }
  context->ok = true;
  return nullptr;
}

// 0 when the context was built; else prints why and answers 101.
int create_context() {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  ShellContext context;
  pthread_t thread;
  int started = pthread_create(&thread, &attr, build_context, &context);
  pthread_attr_destroy(&attr);
  if (started != 0) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    return 101;
  }
  pthread_setname_np(thread, "gen-app-context");
  pthread_join(thread, nullptr);
  if (!context.ok) {
    std::fprintf(stderr, "the generated application context failed during its creation: %s\n", context.failure.c_str());
    return 101;
  }
  return 0;
}

// Plugins in their order: single-instance is the application's own
// uniqueness; notification and global-shortcut are driven by the backend and
// expose no command to the windows.
PluginTable build_plugins() {
  PluginTable table;
  add_app_plugin(table);
  add_event_plugin(table);
  add_window_plugin(table);
  add_webview_plugin(table);
  add_path_plugin(table);
  add_opener_plugin(table);
  add_dialog_plugin(table);
  add_updater_plugin(table);
  add_autostart_plugin(table);
  add_oauth_plugin(table);
  return table;
}

struct Running {
  Program* program;
  GtkEventSink* events;
  const PluginTable* plugins;
  bool automation;
  std::unique_ptr<DesktopShell> shell;
  int status = 0;
};

void on_activate(GApplication* app, gpointer data) {
  auto* running = static_cast<Running*>(data);
  if (running->shell) {
    running->shell->on_second_instance();
    return;
  }
  g_application_hold(app);
  ShellHooks hooks;
  GtkEventSink* events = running->events;
  hooks.install_power_monitor = [events](ShellWindow&) { services::install_power_monitor(*events); };
  QuickActionsState* quick = running->program->context().quick_actions;
  hooks.install_tray_quick_action_handles = [quick](TrayQuickActionHandles& handles) {
    quick->install_tray_handles(make_tray_menu_port(handles));
  };
  hooks.quick_action_menu_event = [quick, events](const std::string& id) { quick->handle_menu_event(id, *events); };
  hooks.tracking_screen_up = [quick] { return quick->tracking_ready(); };
  AppContext& context = running->program->context();
  hooks.apply_transparency_repair = [&context](ShellWindow& w) {
    if (auto error = commands::apply_transparency_repair(context, w.label)) {
      log::error("[shell] unable to repair the transparency of {}: {}", w.label, *error);
    }
  };
  running->shell = std::make_unique<DesktopShell>(GTK_APPLICATION(app), *running->program, *running->events,
                                                  *running->plugins, running->automation, std::move(hooks));
  attach_window_handles(context.shell, running->shell->windows());
  context.shell.restart = [shell = running->shell.get()] { shell->restart(); };
  std::string error = running->shell->start();
  if (!error.empty()) {
    std::fprintf(stderr, "Failed to setup app: %s\n", error.c_str());
    running->status = 1;
    g_application_release(app);
    g_application_quit(app);
  }
}

int run_once(int argc, char** argv, bool& restart) {
  mark_process_start();
  if (!limit_malloc_arenas()) log::error("[shell] the allocator keeps a heap for each thread");
  if (std::string why = keep_threads_time_shared(); !why.empty()) {
    log::error("[shell] threads may still be raised to real time: {}", why);
  }
  bool automation = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") automation = true;
  }

  bool display = gtk_init_check(&argc, &argv);
  GtkApplication* app = nullptr;
  if (display) {
    app = gtk_application_new(std::string(app_identity().identifier).c_str(), G_APPLICATION_DEFAULT_FLAGS);
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(app), nullptr, &error)) {
      log::error("[shell] single-instance registration failed: {}", error ? error->message : "unknown");
      g_clear_error(&error);
    } else if (g_application_get_is_remote(G_APPLICATION(app))) {
      // Another instance runs: it shows its window; this process ends here.
      g_application_activate(G_APPLICATION(app));
      if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(app))) {
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
      }
      g_object_unref(app);
      return 0;
    }
  }

  GtkEventSink events;
  Program program(events, /*headless=*/false);
  if (program.start_store() != 0) {
    if (display) {
      const std::string& t = program.store_failure();
      show_start_failure(t.empty() ? "Failed to initialize database: (no details)" : t);
    }
    if (app) g_object_unref(app);
    return 1;
  }
  std::fputs("\xE2\x9C\x93 Database initialized successfully\n", stdout);
  std::fflush(stdout);
  if (!display) {
    std::fputs("Failed to setup app: cannot open the display\n", stderr);
    return 1;
  }

  PluginTable plugins = build_plugins();
  if (int code = create_context(); code != 0) {
    g_object_unref(app);
    return code;
  }

  // The global shortcut: nothing is grabbed until the interface asks.
  QuickActionsState* quick = program.context().quick_actions;
  quick->set_shortcut_port(
      make_x11_shortcut_port([quick, &events](uint64_t press_ms) { quick->on_shortcut_pressed(press_ms, events); }));

  // The tracker's engine asks for the application in front on the desktop's word.
  std::optional<ForegroundSignal> foreground;
  if (platform::DesktopWindows* windows = program.context().desktop_windows) foreground.emplace(*windows, events);

  Running running{&program, &events, &plugins, automation, nullptr, 0};
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), &running);
  int status = g_application_run(G_APPLICATION(app), 0, nullptr);
  program.context().shell.restart = nullptr;
  detach_window_handles(program.context().shell);
  restart = running.shell && running.shell->restart_requested();
  running.shell.reset();
  program.finish_pending_calls();
  g_object_unref(app);
  return running.status != 0 ? running.status : status;
}

}  // namespace

int run(int argc, char** argv) {
  // GTK takes its own options out of argv: keep the command line as given.
  std::vector<std::string> command_line(argv, argv + argc);
  bool restart = false;
  int status = run_once(argc, argv, restart);
  if (!restart) return status;
  // Everything is closed by now (store, services, windows, the bus name the
  // single-instance check looks for goes with the connection): become a new
  // instance of the same program, with the same arguments.
  std::vector<char*> args;
  for (std::string& a : command_line) args.push_back(a.data());
  args.push_back(nullptr);
  std::fflush(nullptr);
  execv("/proc/self/exe", args.data());
  std::fprintf(stderr, "restart failed: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace vantory::shell
