/*
 * Manages the login entry as a single file in the user's configuration folder, and that file is
 * the only state. Enabling writes the entry's text and replaces any earlier one, disabling removes
 * the file, and the query parses whatever is there at that moment, so changes made by other
 * programs are seen.
 */
#include "shell/autostart.h"

#include <glib.h>

#include <fstream>

#include "ipc/call.h"
#include "shell/config.h"

namespace vantory::shell {

std::string desktop_exec_quote(const std::string& path) {
  // Quoted argument rules first ('"', '`', '$', '\' take a backslash), then
  // the string-value escape of the file ('\' written twice); '%' is doubled.
  std::string quoted = "\"";
  for (char c : path) {
    // Adds two backslashes: reading the string value halves them to one, which then escapes the
    // character inside the quotes.
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    // Three here plus the character appended below make four, which the two unescaping passes
    // halve to two and then to one.
    if (c == '\\') quoted += "\\\\\\";
    if (c == '%') quoted += '%';
    // Line breaks are dropped, since one would end the Exec line and start another key.
    if (c == '\n' || c == '\r') continue;
    quoted += c;
  }
  return quoted + "\"";
}

std::string autostart_entry(const std::filesystem::path& exe) {
  const AppIdentity& id = app_identity();
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + std::string(id.product_name) + "\n";
  text += "Comment=" + std::string(id.description) + "\n";
  text += "Exec=" + desktop_exec_quote(exe.string()) + "\n";
  text += "Terminal=false\nStartupNotify=false\nX-GNOME-Autostart-enabled=true\n";
  return text;
}

std::filesystem::path autostart_file(const std::filesystem::path& config) {
  // The identifier is the desktop entry's name ("app.vantory.desktop").
  return config / "autostart" / std::string(app_identity().identifier);
}

void enable_autostart(const std::filesystem::path& config, const std::filesystem::path& exe) {
  std::filesystem::path file = autostart_file(config);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) throw ipc::ErrorText{"failed to create the autostart folder: " + ec.message()};
  // Written beside the target so that the rename stays within one folder and replaces the old
  // entry in one step; a failed write leaves that entry untouched.
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << autostart_entry(exe);
    if (!out.flush()) throw ipc::ErrorText{"failed to write the autostart entry"};
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) throw ipc::ErrorText{"failed to write the autostart entry: " + ec.message()};
}

void disable_autostart(const std::filesystem::path& config) {
  std::error_code ec;
  // Removing a file that is not there sets no error, so disabling twice succeeds.
  std::filesystem::remove(autostart_file(config), ec);
  if (ec) throw ipc::ErrorText{"failed to remove the autostart entry: " + ec.message()};
}

bool autostart_enabled(const std::filesystem::path& config) {
  GKeyFile* key_file = g_key_file_new();
  // A missing or unparsable file counts as disabled. A missing Hidden key reads as false, so an
  // entry without it is enabled.
  bool enabled = g_key_file_load_from_file(key_file, autostart_file(config).c_str(), G_KEY_FILE_NONE, nullptr) &&
                 !g_key_file_get_boolean(key_file, "Desktop Entry", "Hidden", nullptr);
  g_key_file_free(key_file);
  return enabled;
}

}  // namespace vantory::shell
