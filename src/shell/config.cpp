/*
 * Holds the shell's fixed values as compile-time tables and function-local statics, and answers
 * whether a window may call a plugin command. The command lists are joined to their module names
 * in kCapability, and capability_allows walks from window label to module to command, refusing
 * whatever it does not find. The identity, window and updater getters each build their object on
 * the first call and hand out a reference to that same object afterwards. Nothing here changes
 * after it is built, so callers may keep the references.
 */
#include "shell/config.h"

#include <algorithm>
#include <array>
#include <span>

namespace vantory::shell {
namespace {

// Both fields are views: they own nothing and point at literals and at the constexpr arrays below,
// which live as long as the program. A list built at run time could not be put here without
// something else keeping it alive.
struct ModuleCommands {
  std::string_view module;
  std::span<const std::string_view> commands;
};

// "plugin:<module>|<command>" names the interface's windows may call.
constexpr std::string_view kApp[] = {
    "version", "name", "identifier", "bundle_type", "register_listener", "remove_listener", "shell_version"};
constexpr std::string_view kEvent[] = {"listen", "unlisten", "emit", "emit_to"};
// A command is granted by being spelled here exactly as the caller sends it; a name left out is
// refused. For example "is_always_on_top" is listed and "set_always_on_top" is not, so a window
// can ask for that state but not change it through this module.
constexpr std::string_view kWindow[] = {"create",
                                        "get_all_windows",
                                        "show",
                                        "hide",
                                        "close",
                                        "center",
                                        "set_focus",
                                        "maximize",
                                        "unmaximize",
                                        "minimize",
                                        "unminimize",
                                        "toggle_maximize",
                                        "internal_toggle_maximize",
                                        "start_dragging",
                                        "take_keyboard_focus",
                                        "release_keyboard_focus",
                                        "set_size",
                                        "set_min_size",
                                        "set_max_size",
                                        "set_size_constraints",
                                        "set_position",
                                        "set_resizable",
                                        "set_maximizable",
                                        "set_minimizable",
                                        "set_closable",
                                        "set_decorations",
                                        "set_shadow",
                                        "set_title",
                                        "set_title_bar_style",
                                        "set_theme",
                                        "set_background_color",
                                        "set_fullscreen",
                                        "set_ignore_cursor_events",
                                        "scale_factor",
                                        "inner_position",
                                        "outer_position",
                                        "inner_size",
                                        "outer_size",
                                        "cursor_position",
                                        "watch_desktop_changes",
                                        "watch_pointer_motion",
                                        "current_monitor",
                                        "primary_monitor",
                                        "available_monitors",
                                        "monitor_from_point",
                                        "title",
                                        "theme",
                                        "is_fullscreen",
                                        "is_minimized",
                                        "is_maximized",
                                        "is_focused",
                                        "is_decorated",
                                        "is_resizable",
                                        "is_maximizable",
                                        "is_minimizable",
                                        "is_closable",
                                        "is_visible",
                                        "is_enabled",
                                        "is_always_on_top",
                                        "is_composited",
                                        "repaint_whole",
                                        "sway_flame"};
constexpr std::string_view kWebview[] = {
    "create_webview_window",        "get_all_webviews",        "webview_position", "webview_size", "set_webview_zoom",
    "set_webview_background_color", "internal_toggle_devtools"};
constexpr std::string_view kPath[] = {"resolve_directory", "resolve", "normalize", "join",
                                      "dirname",           "extname", "basename",  "is_absolute"};
constexpr std::string_view kImage[] = {"new", "from_bytes", "from_path", "rgba", "size"};
// Grants count per module, so the same word may stand in several lists. "close" here and "close"
// in kWindow are two separate permissions, and removing one leaves the other in force.
constexpr std::string_view kResources[] = {"close"};
constexpr std::string_view kMenu[] = {"new",
                                      "append",
                                      "prepend",
                                      "insert",
                                      "remove",
                                      "remove_at",
                                      "items",
                                      "get",
                                      "popup",
                                      "create_default",
                                      "set_as_app_menu",
                                      "set_as_window_menu",
                                      "set_as_windows_menu_for_nsapp",
                                      "set_as_help_menu_for_nsapp",
                                      "text",
                                      "set_text",
                                      "is_enabled",
                                      "set_enabled",
                                      "set_accelerator",
                                      "is_checked",
                                      "set_checked",
                                      "set_icon"};
constexpr std::string_view kTray[] = {"new",
                                      "get_by_id",
                                      "remove_by_id",
                                      "set_icon",
                                      "set_menu",
                                      "set_tooltip",
                                      "set_title",
                                      "set_visible",
                                      "set_temp_dir_path",
                                      "set_icon_as_template",
                                      "set_show_menu_on_left_click"};
constexpr std::string_view kDialog[] = {"open", "save"};
constexpr std::string_view kOpener[] = {"open_url", "reveal_item_in_dir"};
constexpr std::string_view kAutostart[] = {"enable", "disable", "is_enabled"};
constexpr std::string_view kUpdater[] = {"check", "download", "install", "download_and_install"};
// Being listed here is not enough for these commands: capability_allows also compares the window
// label for this module before it reads the table.
constexpr std::string_view kOauth[] = {"start", "finish", "cancel"};

// The array size is written out, so a new module needs its row and a higher count. With too many
// rows the code does not compile; with too few, the rest are filled with empty entries that allow
// nothing. Module names should stay unique, because the lookup stops at the first row that matches
// and a second row of the same name would not be read.
constexpr std::array<ModuleCommands, 14> kCapability{{
    {"app", kApp},
    {"event", kEvent},
    {"window", kWindow},
    {"webview", kWebview},
    {"path", kPath},
    {"image", kImage},
    {"resources", kResources},
    {"menu", kMenu},
    {"tray", kTray},
    {"dialog", kDialog},
    {"opener", kOpener},
    {"autostart", kAutostart},
    {"updater", kUpdater},
    {"oauth", kOauth},
}};

// Labels are compared whole and with case, so "main" passes while "Main" or "main2" does not. A
// window created under a new label has no plugin commands until its label is added here.
constexpr std::string_view kCapabilityWindows[] = {"main", "dashboard", "mini"};

}  // namespace

// The initializers follow the field order of AppIdentity: name, version, identifier, description.
// All four are string views, so two swapped values would still compile. The identifier also begins
// the names of the run folders that run_folder builds and sweep_run_folders looks for; after a
// change to it, folders left under the former name are no longer recognised.
const AppIdentity& app_identity() {
  static const AppIdentity identity{"Vantory", "0.4.1", "app.vantory.desktop", "Vantory - Time & Focus Management App"};
  return identity;
}

// The lambda runs once, on the first call, and fields it does not set keep the defaults of
// WindowOptions, for instance no fixed x or y. The label must stay "main": DesktopShell finds this
// window by that text, and the capability check compares against it.
const WindowOptions& main_window_options() {
  static const WindowOptions options = [] {
    WindowOptions o;
    o.label = "main";
    o.url = "index.html";
    o.title = "Vantory";
    o.width = 1280;
    o.height = 800;
    o.center = true;
    o.resizable = false;
    o.maximizable = false;
    o.minimizable = true;
    o.closable = true;
    o.transparent = true;
    // Created hidden so that DesktopShell::setup_app can apply the see-through background before
    // the window first appears.
    o.visible = false;
    // The interface draws its own frame, so the desktop's title bar and border are left off.
    o.decorations = false;
    o.shadow = true;
    o.focus = true;
    return o;
  }();
  return options;
}

// The three views follow the field order endpoint, pubkey, install_mode, which the compiler cannot
// check because their types are equal. The key is written as two adjacent literals that join into
// one string with nothing between them, so a stray space or comma at the break would alter the key
// or shift the fields.
const UpdaterSettings& updater_settings() {
  // The public half of the release signing key; the secret half never
  // enters this repository.
  static const UpdaterSettings settings{"https://downloads.vantory.app/downloads/latest.json",
                                        "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRDE1OTUzOEVFMTMzOEE0RgpSV1"
                                        "JQaWpQaGpsTlowU0ZnQWF2ZnRac0VVbVpxaVR3MEFqQWs1b3o5QjJzVE5CZ0RGNjZnZXU0dgo=",
                                        "passive"};
  return settings;
}

// The tests narrow in order: known window, the special rule for "oauth", then module and command.
// So ("mini", "event", "emit") is true, ("mini", "oauth", "start") is false, and ("main", "event",
// "close") is false because "close" is not in the event list.
bool capability_allows(std::string_view label, std::string_view module, std::string_view command) {
  if (std::find(std::begin(kCapabilityWindows), std::end(kCapabilityWindows), label) == std::end(kCapabilityWindows)) {
    return false;
  }
  // The sign-in listener belongs to the window that owns the session.
  if (module == "oauth" && label != "main") return false;
  // The row whose name matches gives the final answer. A module without a row falls through to the
  // false below, so a new plugin stays closed until it is added to kCapability.
  for (const ModuleCommands& entry : kCapability) {
    if (entry.module != module) continue;
    return std::find(entry.commands.begin(), entry.commands.end(), command) != entry.commands.end();
  }
  return false;
}

}  // namespace vantory::shell
