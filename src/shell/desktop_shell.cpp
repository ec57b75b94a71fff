/*
 * Ties the GTK application, the web views and the backend program together, from the first window
 * to the exit. The constructor wires the parts through callbacks, start creates the main window,
 * and setup_app adds the tray, the icons and the desktop entry. Page and icon requests come in
 * through serve_app and serve_icon and leave through finish_with. Quitting is a handshake: quit
 * announces it, and exit_now runs when the main window reports its save or a timer expires.
 * quit_requested_ and exiting_ keep these steps from running twice.
 */
#include "shell/desktop_shell.h"

#include <fmt/format.h>

#include <signal.h>

#include <cerrno>
#include <future>

#include "app/embedded.h"
#include "app/log.h"
#include "shell/asset_server.h"
#include "shell/cloud/cloud_config.h"
#include "shell/config.h"
#include "shell/desktop_entry.h"
#include "shell/program_icon.h"
#include "shell/startup_clock.h"

namespace vantory::shell {
namespace {

// g_bytes_new copies the body, so the response may go away once this returns. Each unref gives up
// only the local reference, as the stream holds the bytes and the scheme response holds the
// stream. The headers are not freed here because set_http_headers takes them over.
void finish_with(WebKitURISchemeRequest* request, const AssetResponse& response, bool document) {
  GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* out = webkit_uri_scheme_response_new(stream, static_cast<gint64>(response.body.size()));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(out, static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(out, response.mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Setting the headers drops the content type given above; with "nosniff" a
  // stylesheet or module without one is refused, so it is sent here too.
  soup_message_headers_append(headers, "Content-Type", response.mime.c_str());
  if (document)
    soup_message_headers_append(headers, "Content-Security-Policy", content_security_policy(cloud_config()).c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", std::string(kAppOrigin).c_str());
  webkit_uri_scheme_response_set_http_headers(out, headers);
  webkit_uri_scheme_request_finish_with_response(request, out);
  g_object_unref(out);
}

}  // namespace

// The order of construction matters: the registry needs context_, the services need the registry,
// and the router needs the services. The callbacks capture this and look up windows_ or router_
// only when they run, so they may be set up before those members exist but must not fire until
// then.
DesktopShell::DesktopShell(GtkApplication* app, Program& program, GtkEventSink& events, const PluginTable& plugins,
                           bool automation, ShellHooks hooks)
    : app_(app), program_(program), events_(events), automation_(automation), hooks_(std::move(hooks)) {
  WebContextHooks context_hooks;
  context_hooks.serve_app = [this](WebKitURISchemeRequest* r) { serve_app(r); };
  context_hooks.serve_icon = [this](WebKitURISchemeRequest* r) { serve_icon(r); };
  // Looks the window up at each call, since "main" does not exist yet at this point and may be
  // gone later; null then says there is no view.
  context_hooks.automation_view = [this]() -> WebKitWebView* {
    ShellWindow* main = windows_->find("main");
    return main ? main->view : nullptr;
  };
  context_ = create_web_context(std::move(context_hooks), automation_);

  WindowRegistry::Hooks window_hooks;
  window_hooks.on_close_request = [this](ShellWindow& w) { return on_close_request(w); };
  window_hooks.on_message = [this](WebKitWebView* view, std::string text, WebKitScriptMessageReply* reply,
                                   JSCContext* js) { router_->handle(view, std::move(text), reply, js); };
  // The tracker window keeps handles on the windows it made: one destroyed
  // before it said it was ready must not be waited for.
  window_hooks.on_destroyed = [this](const std::string& label) {
    events_.emit("window:destroyed", {{"label", label}});
  };
  window_hooks.on_loaded = [this](ShellWindow& w) {
    log::info("[shell] window {} loaded {} ms after start ({} files)", w.label, milliseconds_since_start(),
              page_requests_.files_of(w.label));
  };
  // Sent to the resized window alone, unlike the broadcasts around it.
  window_hooks.on_resized = [this](ShellWindow& w) {
    events_.emit_to(w.label, "window:resized", {{"width", w.options.width}, {"height", w.options.height}});
  };
  // Every window hears it: the tracker window hides the widget while nothing
  // composites (a see-through window would show black) and its popup paints
  // its corners opaque.
  window_hooks.on_compositor_changed = [this](bool composited) {
    events_.emit("desktop:compositor-changed", {{"composited", composited}});
  };
  windows_ = std::make_unique<WindowRegistry>(context_, automation_, std::move(window_hooks));
  // The services can send a command through the router although the router is made from them on
  // the next line: the lambda reads router_ when called. Such commands are routed under the label
  // "main".
  services_ = std::make_unique<ShellServices>(
      ShellServices{*windows_, events_, app_, program_.context().export_grants,
                    [this](std::string_view cmd, nlohmann::json args, Respond respond) {
                      router_->route("main", {{"cmd", cmd}, {"args", std::move(args)}}, std::move(respond));
                    }});
  router_ = std::make_unique<BridgeRouter>(program_.dispatcher(), plugins, *services_);
  events_.attach(windows_.get());
  cover_ = std::make_unique<WindowCover>(*windows_, events_);
  events_.set_observer([this](std::string_view event, const nlohmann::json&, const std::optional<std::string>& source) {
    on_event(event, source);
  });
}

// events_ is a reference to an object owned elsewhere, so its observer and window pointer are
// cleared before what they point to goes. The timer holds a bare this and must not outlive it.
// cover_ was built on the registry and goes before it, and the context is released after the
// windows made with it.
DesktopShell::~DesktopShell() {
  events_.set_observer(nullptr);
  events_.attach(nullptr);
  if (quit_timer_) g_source_remove(quit_timer_);
  tray_.reset();
  cover_.reset();
  windows_.reset();
  g_object_unref(context_);
  if (!run_folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(run_folder_, ec);
  }
}

// An empty string means success; other text is the reason the start failed.
std::string DesktopShell::start() {
  ShellWindow* main = windows_->create(main_window_options());
  if (!main) return "the window \"main\" could not be created";
  return setup_app(*main);
}

std::string DesktopShell::setup_app(ShellWindow& main) {
  // A see-through background (the interface draws its own frame), then show.
  main.background = {0, 0, 0, 0};
  windows_->apply_background(main);
  gtk_widget_show(GTK_WIDGET(main.window));
  if (hooks_.install_power_monitor) hooks_.install_power_monitor(main);

  tray_ = std::make_unique<Tray>([this](const std::string& id) { on_tray_item(id); });
  if (hooks_.install_tray_quick_action_handles) hooks_.install_tray_quick_action_handles(tray_->quick_action_handles());

  GdkPixbuf* icon = make_program_icon(128);
  if (!icon) return "missing app icon";
  gtk_window_set_default_icon(icon);
  // GTK keeps its own reference to the default icon, so the local one is released.
  g_object_unref(icon);
  // The tray icon's file lives in a folder of this run, removed at exit;
  // those of runs that ended without removing theirs go first.
  const std::filesystem::path runtime = g_get_user_runtime_dir();
  // Signal 0 delivers nothing and only tests whether the process exists. EPERM means it runs under
  // another user, so it counts as alive; with ESRCH its folder is removed.
  sweep_run_folders(runtime, [](long pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; });
  // Stored before the icon is written, so the destructor also clears a folder left by a failed
  // write.
  run_folder_ = run_folder(runtime, getpid());
  auto icon_file = write_program_icon(run_folder_, "vantory-tray");
  if (!icon_file) return "missing app icon";
  tray_->show(*icon_file);

  std::error_code ec;
  // The link leads to the running binary, whatever path it was started by. Failures from here on
  // are only logged, since the application works without a desktop entry, whereas a missing icon
  // above ends the start.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    log::error("[shell] the desktop entry is not written: this program's path is unknown ({})", ec.message());
  } else if (auto error = install_desktop_entry(g_get_user_data_dir(), exe)) {
    log::error("[shell] the desktop entry is not written: {}", *error);
  }
  return {};
}

void DesktopShell::show_main_window() {
  ShellWindow* main = windows_->find("main");
  if (!main) return;
  WindowRegistry::present(*main);
  if (hooks_.apply_transparency_repair) hooks_.apply_transparency_repair(*main);
}

// True lets the window close. For "main" that holds only once quit has been requested; before that
// it is hidden and kept, so the tray can bring it back through show_main_window.
bool DesktopShell::on_close_request(ShellWindow& window) {
  if (window.label != "main") return true;
  if (quit_requested_.load()) return true;
  gtk_widget_hide(GTK_WIDGET(window.window));
  events_.emit("app:hidden", nullptr);
  return false;
}

// The order of the branches matters: the dashboard and widget items are first tested against the
// tracking screen, and reach their own branches only when it is up or no such hook is set. Ids not
// known here go to the quick action hook, if there is one.
void DesktopShell::on_tray_item(const std::string& id) {
  log::info("[shell] tray item {}", id);
  if (id == "tray_quit")
    quit();
  else if (id == "tray_restore")
    show_main_window();
  else if ((id == "tray_dashboard" || id == "tray_show_widget") && hooks_.tracking_screen_up &&
           !hooks_.tracking_screen_up()) {
    // Signed out, or still on the way in (sign-in, onboarding, consent): the
    // dashboard and the widget come after it, so the tracker window comes up,
    // shows the step that is left and says why what was asked for waits.
    log::info("[shell] tray item {}: the tracking screen is not up; showing the tracker window", id);
    show_main_window();
    events_.emit("tray:not-yet", {{"item", id == "tray_dashboard" ? "dashboard" : "widget"}});
  } else if (id == "tray_dashboard")
    events_.emit("tray:open-dashboard", nullptr);
  else if (id == "tray_show_widget")
    events_.emit("tray:show-widget", nullptr);
  else if (hooks_.quick_action_menu_event)
    hooks_.quick_action_menu_event(id);
}

void DesktopShell::quit() {
  // exchange returns the former value, so a second quit neither repeats the event nor starts
  // another timer.
  if (quit_requested_.exchange(true)) return;
  log::info("[shell] quit requested");
  events_.emit("app-closing", nullptr);
  quit_timer_ = g_timeout_add(
      kQuitDeadlineMs,
      [](gpointer self) -> gboolean {
        auto* shell = static_cast<DesktopShell*>(self);
        // The source ends by returning G_SOURCE_REMOVE, so its id is cleared first; otherwise
        // exit_now would try to remove it as well.
        shell->quit_timer_ = 0;
        log::info("[shell] the interface did not report its save in time; exiting");
        shell->exit_now();
        return G_SOURCE_REMOVE;
      },
      this);
}

// Counts only after quit was requested and only from the window "main": the same event from
// another window, or with no source, does not end the program.
void DesktopShell::on_event(std::string_view event, const std::optional<std::string>& source) {
  if (event != kClosingSavedEvent || !quit_requested_.load() || source != std::optional<std::string>("main")) return;
  log::info("[shell] the interface saved its tracking; exiting");
  exit_now();
}

// Goes straight to exit_now, without the "app-closing" event or the wait for a save. The flag is
// set first so that it already stands when the main loop ends.
void DesktopShell::restart() {
  log::info("[shell] restarting");
  restart_requested_ = true;
  exit_now();
}

// The save report, the timer and restart can each arrive here; the guard lets
// g_application_release run once, as a second release would unbalance the hold count. A pending
// timer is removed so that it cannot fire during shutdown.
void DesktopShell::exit_now() {
  if (exiting_) return;
  exiting_ = true;
  if (quit_timer_) {
    g_source_remove(quit_timer_);
    quit_timer_ = 0;
  }
  g_application_release(G_APPLICATION(app_));
  g_application_quit(G_APPLICATION(app_));
}

// A missing path is served as "/". The final true adds the content security policy, which
// serve_icon leaves out.
void DesktopShell::serve_app(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (ShellWindow* w = windows_->find(webkit_uri_scheme_request_get_web_view(request))) {
    if (page_requests_.note(w->label, path ? path : "/"))
      log::info("[shell] the page of {} asked again for {} (the web view kept no copy)", w->label, path ? path : "/");
  }
  AssetResponse response = serve_embedded(embedded::embedded_ui(), path ? path : "/");
  finish_with(request, response, true);
}

void DesktopShell::serve_icon(WebKitURISchemeRequest* request) {
  // The folder is the active profile's, asked of the command layer each time
  // (it changes with the profile).
  std::optional<std::filesystem::path> folder;
  // The callback writes to a local by reference and folder is read right after, so this relies on
  // the reply arriving before invoke returns. A failed reply or a value that is not a string
  // leaves folder empty.
  program_.dispatcher().invoke("get_app_icons_dir_local", {nlohmann::json::object(), false}, "main",
                               [&folder](ipc::Reply reply) {
                                 if (reply.ok && reply.value.is_string()) folder = reply.value.get<std::string>();
                               });
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<std::filesystem::path> file = folder ? icon_file_for(*folder, path ? path : "") : std::nullopt;
  // This answer stands unless a file is found and read, so no profile folder, a path icon_file_for
  // turns down and an unreadable file all give the same 404.
  AssetResponse response{404, "text/plain; charset=utf-8", "Not found"};
  if (file) {
    gchar* data = nullptr;
    gsize size = 0;
    if (g_file_get_contents(file->c_str(), &data, &size, nullptr)) {
      response = {200, std::string(mime_type_for(file->string())), std::string(data, size)};
      g_free(data);
    }
  }
  finish_with(request, response, false);
}

}  // namespace vantory::shell
