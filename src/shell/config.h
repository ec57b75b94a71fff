#pragma once
// The shell's fixed configuration: who the application is, the one window the
// shell creates itself, the updater's settings and the capability that says
// which plugin commands the interface's windows may call.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantory::shell {

struct AppIdentity {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;  // also the single-instance key on the session bus
  std::string_view description;
};
const AppIdentity& app_identity();

// Options of a window the shell creates. The interface's other windows pass
// the same options to window creation at run time.
struct WindowOptions {
  std::string label;
  std::string url;  // relative to app://localhost/ ("index.html?view=mini")
  std::string title;
  int32_t width = 800;
  int32_t height = 600;
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool transparent = false;
  bool visible = true;
  bool decorations = true;
  bool shadow = true;
  bool focus = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool ignore_cursor_events = false;  // click-through: an override-redirect window
  std::optional<int32_t> x, y;
};
// The window "main", created hidden when the event loop is ready.
const WindowOptions& main_window_options();

struct UpdaterSettings {
  std::string_view endpoint;      // HTTPS, path "/downloads/latest.json"
  std::string_view pubkey;        // base64 of a two-line minisign public key file
  std::string_view install_mode;  // "passive"
};
const UpdaterSettings& updater_settings();

// True when a window with this label may call "plugin:<module>|<command>".
// Only "main", "dashboard" and "mini" may call any; the notification and
// global-shortcut plugins are driven by the backend and never allowed; the
// sign-in listener ("oauth") is for "main" only.
bool capability_allows(std::string_view label, std::string_view module, std::string_view command);

}  // namespace vantory::shell
