/*
 * Builds a small share folder and a bin folder on disk for icon lookups to search. The constructor
 * creates the directories and the theme index, which the add functions rely on when they write
 * their files.
 */
#include "support/fake_desktop_apps.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <fstream>
#include <stdexcept>

namespace vantory::test {
namespace fs = std::filesystem;

FakeDesktopApps::FakeDesktopApps(fs::path root) : root_(std::move(root)) {
  fs::create_directories(data_dir() / "applications");
  fs::create_directories(data_dir() / "icons" / "hicolor" / "48x48" / "apps");
  fs::create_directories(root_ / "bin");
  // The index names 48x48/apps as a directory of the theme; add_theme_icon() writes to that same
  // path. The temporary stream is closed at the end of the statement, so the file is complete
  // afterwards.
  std::ofstream(data_dir() / "icons" / "hicolor" / "index.theme")
      << "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nContext=Applications\n"
         "Type=Threshold\n";
}

fs::path FakeDesktopApps::add_executable(const std::string& name) const {
  fs::path file = root_ / "bin" / name;
  std::ofstream(file) << "#!/bin/sh\n";
  // A newly written file has no execute bit, so it is given here.
  fs::permissions(file, fs::perms::owner_all);
  return file;
}

void FakeDesktopApps::add_entry(const std::string& id, const std::string& name, const std::string& exec,
                                const std::string& icon) const {
  // The values are written as given, without escaping.
  std::ofstream(data_dir() / "applications" / (id + ".desktop"))
      << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec << "\nIcon=" << icon << "\n";
}

void FakeDesktopApps::add_theme_icon(const std::string& name, int w, int h) const {
  // The folder stays 48x48 whatever `w` and `h` are, so the real image size may differ from the
  // one the theme declares.
  write_png(data_dir() / "icons" / "hicolor" / "48x48" / "apps" / (name + ".png"), w, h);
}

void FakeDesktopApps::write_png(const fs::path& file, int w, int h) {
  GdkPixbuf* pixels = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
  // The colour is RGBA, an opaque blue.
  gdk_pixbuf_fill(pixels, 0x3366ccff);
  GError* error = nullptr;
  bool ok = gdk_pixbuf_save(pixels, file.c_str(), "png", &error, nullptr);
  g_object_unref(pixels);
  if (!ok) {
    std::string message = error ? error->message : "save failed";
    if (error) g_error_free(error);
    throw std::runtime_error(message);
  }
}

}  // namespace vantory::test
