/*
 * Writes the application's desktop entry and icon under the user's data folder, and names and
 * clears the per-process run folders. install_desktop_entry draws the icon, then passes both files
 * through write_if_changed, which leaves equal content alone. run_folder and sweep_run_folders
 * must agree on the identifier, dash and process id form, since the sweep recognises folders by
 * name alone.
 */
#include "shell/desktop_entry.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <fstream>
#include <sstream>

#include "shell/autostart.h"
#include "shell/config.h"
#include "shell/program_icon.h"

namespace vantory::shell {
namespace {

std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::string> write_if_changed(const std::filesystem::path& file, const std::string& bytes) {
  // A missing or unreadable file yields nullopt, which never equals the bytes, so it is written.
  if (read_file(file) == bytes) return std::nullopt;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return "cannot create " + file.parent_path().string() + ": " + ec.message();
  // The temporary file lies beside its target, on the same file system, so the rename replaces the
  // target in one step and readers do not meet a half-written file.
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) return "cannot write " + temp.string();
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) return "cannot write " + file.string() + ": " + ec.message();
  return std::nullopt;
}

std::optional<std::string> icon_png(int size) {
  GdkPixbuf* icon = make_program_icon(size);
  if (!icon) return std::nullopt;
  gchar* buffer = nullptr;
  gsize length = 0;
  bool ok = gdk_pixbuf_save_to_buffer(icon, &buffer, &length, "png", nullptr, nullptr);
  g_object_unref(icon);
  if (!ok) return std::nullopt;
  // PNG data may hold zero bytes, so the length is passed along.
  std::string bytes(buffer, length);
  g_free(buffer);
  return bytes;
}

}  // namespace

std::string desktop_entry_text(const std::filesystem::path& exe) {
  const AppIdentity& id = app_identity();
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + std::string(id.product_name) + "\n";
  text += "Comment=" + std::string(id.description) + "\n";
  text += "Exec=" + desktop_exec_quote(exe.string()) + "\n";
  text += "Icon=" + std::string(kDesktopEntryId) + "\n";
  text += "Terminal=false\nCategories=Utility;\n";
  // The notification service may show the entry's settings for its notifications.
  text += "X-GNOME-UsesNotifications=true\n";
  return text;
}

std::filesystem::path desktop_entry_file(const std::filesystem::path& data_home) {
  return data_home / "applications" / (std::string(kDesktopEntryId) + ".desktop");
}

std::filesystem::path desktop_icon_file(const std::filesystem::path& data_home) {
  return data_home / "icons" / "hicolor" / "128x128" / "apps" / (std::string(kDesktopEntryId) + ".png");
}

std::optional<std::string> install_desktop_entry(const std::filesystem::path& data_home,
                                                 const std::filesystem::path& exe) {
  auto png = icon_png(128);
  if (!png) return "the icon could not be drawn";
  // The icon goes first, so a failure here leaves no new entry naming an icon that is absent.
  if (auto error = write_if_changed(desktop_icon_file(data_home), *png)) return error;
  return write_if_changed(desktop_entry_file(data_home), desktop_entry_text(exe));
}

std::filesystem::path run_folder(const std::filesystem::path& runtime, long pid) {
  return runtime / (std::string(app_identity().identifier) + "-" + std::to_string(pid));
}

void sweep_run_folders(const std::filesystem::path& runtime, bool (*alive)(long pid)) {
  const std::string prefix = std::string(app_identity().identifier) + "-";
  std::error_code ec;
  // If the folder cannot be opened, ec is set and the loop has nothing to visit.
  for (const auto& entry : std::filesystem::directory_iterator(runtime, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !entry.is_directory(ec)) continue;
    std::string digits = name.substr(prefix.size());
    // Nine digits at most keep the number within a 32-bit long, so stol cannot throw:
    // "app.vantory.desktop-4711" yields 4711, while a suffix such as "47x" is skipped.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    if (alive(std::stol(digits))) continue;
    std::error_code gone;
    std::filesystem::remove_all(entry.path(), gone);
  }
}

}  // namespace vantory::shell
