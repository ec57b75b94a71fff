/*
 * Finds an application's icon through the installed desktop entries and the icon theme and stores
 * it as a PNG file. extract_app_icon returns early when the file exists, no executable is known or
 * the same attempt has failed before, and otherwise calls write_app_icon_png. That one picks an
 * icon, renders it, gives it an alpha channel and writes it under a temporary name before the
 * rename. GLib objects kept here sit in owning pointers, so a borrowed one needs a reference of
 * its own first.
 */
#include "commands/app_usage/icon_extract.h"

#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>

#include <memory>
#include <mutex>
#include <set>
#include <system_error>

#include "app/log.h"
#include "commands/app_usage/icon_files.h"

namespace vantory::commands::app_usage {
namespace {

namespace fs = std::filesystem;

constexpr int kIconPixels = 48;

struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
  void operator()(gpointer p) const { g_free(p); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

// Resolves links so that two paths to one program compare equal; a path that cannot be resolved is
// compared as written.
std::string real_path(const std::string& path) {
  std::error_code ec;
  fs::path resolved = fs::canonical(path, ec);
  return ec ? path : resolved.string();
}

std::string folded(const std::string& text) {
  GText out(g_utf8_casefold(text.c_str(), -1));
  return out ? out.get() : text;
}

// An entry without a window class (null) or an application without a name (empty) matches nothing.
bool same_text_ignoring_case(const char* a, const std::string& b) { return a && !b.empty() && folded(a) == folded(b); }

// The desktop entry that runs this executable, else one named like the
// application (its name, window class or file name).
GPtr<GAppInfo> find_desktop_entry(const std::string& exe_path, const std::string& app_name) {
  GList* all = g_app_info_get_all();
  std::string exe_real = real_path(exe_path);
  std::string exe_base = fs::path(exe_path).stem().string();
  GAppInfo* by_exe = nullptr;
  GAppInfo* by_name = nullptr;
  // An executable match ends the search at once, while the first name match is only kept as a
  // fallback, since a later entry may still run this executable.
  for (GList* item = all; item && !by_exe; item = item->next) {
    auto* info = G_APP_INFO(item->data);
    if (const char* exe = g_app_info_get_executable(info)) {
      GText found(g_find_program_in_path(exe));
      if (found && real_path(found.get()) == exe_real) by_exe = info;
    }
    if (by_name || !G_IS_DESKTOP_APP_INFO(info)) continue;
    std::string id = g_app_info_get_id(info) ? g_app_info_get_id(info) : "";
    // ".desktop" has 8 characters, so "editor.desktop" (14) is cut to "editor".
    if (id.size() > 8 && id.ends_with(".desktop")) id.resize(id.size() - 8);
    const char* wm_class = g_desktop_app_info_get_startup_wm_class(G_DESKTOP_APP_INFO(info));
    if (same_text_ignoring_case(g_app_info_get_name(info), app_name) || same_text_ignoring_case(wm_class, app_name) ||
        same_text_ignoring_case(wm_class, exe_base) || same_text_ignoring_case(id.c_str(), exe_base)) {
      by_name = info;
    }
  }
  GAppInfo* chosen = by_exe ? by_exe : by_name;
  // The list owns its entries, so the chosen one needs its own reference before the list is freed.
  GPtr<GAppInfo> result(chosen ? G_APP_INFO(g_object_ref(chosen)) : nullptr);
  g_list_free_full(all, g_object_unref);
  return result;
}

// The entry's icon, else an icon named like the executable.
GPtr<GIcon> application_icon(const std::string& exe_path, const std::string& app_name) {
  if (auto entry = find_desktop_entry(exe_path, app_name)) {
    if (GIcon* icon = g_app_info_get_icon(entry.get())) return GPtr<GIcon>(G_ICON(g_object_ref(icon)));
  }
  std::string exe_base = fs::path(exe_path).stem().string();
  if (exe_base.empty()) return nullptr;
  return GPtr<GIcon>(g_themed_icon_new(exe_base.c_str()));
}

// Takes over the error: the message is copied before the error is freed, so the caller must not
// use it afterwards.
std::string error_text(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  if (error) g_error_free(error);
  return text;
}

}  // namespace

std::optional<std::string> write_app_icon_png(const fs::path& target, const std::string& exe_path,
                                              const std::string& app_name) {
  auto icon = application_icon(exe_path, app_name);
  if (!icon) return "No icon found";
  GPtr<GtkIconTheme> theme(gtk_icon_theme_new());
  GPtr<GtkIconInfo> info(
      gtk_icon_theme_lookup_by_gicon(theme.get(), icon.get(), kIconPixels, GTK_ICON_LOOKUP_FORCE_SIZE));
  if (!info) return "No icon found";
  GError* error = nullptr;
  GPtr<GdkPixbuf> pixels(gtk_icon_info_load_icon(info.get(), &error));
  if (!pixels) return error_text(error, "Icon could not be loaded");
  // FALSE keeps the colours as they are and makes the added channel opaque. The new pixbuf is made
  // before reset lets go of the old one it is copied from.
  if (!gdk_pixbuf_get_has_alpha(pixels.get())) pixels.reset(gdk_pixbuf_add_alpha(pixels.get(), FALSE, 0, 0, 0));
  if (!pixels) return "Icon could not be converted to RGBA";

  // A fixed temporary name per key: a copy left half-written by a crash is
  // overwritten by the next attempt and is never served, as only "<key>.png" is.
  fs::path part = target;
  part += ".part";
  // error is still null here, as GLib requires, because a failed load has already returned.
  if (!gdk_pixbuf_save(pixels.get(), part.c_str(), "png", &error, nullptr)) {
    std::error_code ignored;
    fs::remove(part, ignored);
    return error_text(error, "PNG could not be written");
  }
  std::error_code ec;
  // Both names are in one folder, so the rename puts the finished file in place in a single step.
  fs::rename(part, target, ec);
  if (ec) {
    fs::remove(part, ec);
    return "Icon file could not be moved into place";
  }
  return std::nullopt;
}

void extract_app_icon(const fs::path& icons_dir, const std::string& icon_key,
                      const std::optional<std::string>& exe_path, const std::string& app_name) {
  fs::path target = icon_file_path(icons_dir, icon_key);
  std::error_code ec;
  if (fs::exists(target, ec)) return;  // an existing file is never replaced
  if (!exe_path) return;

  static std::mutex misses_mutex;
  static std::set<std::string> misses;  // target, executable and name of failed attempts
  // All three parts count: the same target is tried again when the executable or the name differs.
  std::string miss_key = target.string() + '\n' + *exe_path + '\n' + app_name;
  {
    std::lock_guard lock(misses_mutex);
    if (misses.contains(miss_key)) return;
  }
  if (auto failure = write_app_icon_png(target, *exe_path, app_name)) {
    log::info("[APP_ICONS] Failed to extract icon: {}", *failure);
    std::lock_guard lock(misses_mutex);
    misses.insert(std::move(miss_key));
  }
}

}  // namespace vantory::commands::app_usage
