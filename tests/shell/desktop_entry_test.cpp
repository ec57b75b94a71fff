// The desktop entry and icon notifications name, and the runtime folders of runs.
#include "shell/desktop_entry.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>

#include "support/file_bytes.h"
#include "support/host_process.h"

namespace vantory::shell {
namespace {

// Copies the value so that GLib's buffer can be freed here. A missing key gives an empty string,
// which lets the comparisons below fail normally instead of building a string from a null pointer.
std::string key(GKeyFile* kf, const char* name) {
  char* value = g_key_file_get_string(kf, "Desktop Entry", name, nullptr);
  std::string out = value ? value : "";
  g_free(value);
  return out;
}

TEST(DesktopEntry, NamesTheAppItsIconAndTheProgram) {
  std::string text = desktop_entry_text("/opt/my app/vantory");
  GKeyFile* kf = g_key_file_new();
  ASSERT_TRUE(g_key_file_load_from_data(kf, text.c_str(), text.size(), G_KEY_FILE_NONE, nullptr));
  EXPECT_EQ(key(kf, "Type"), "Application");
  EXPECT_EQ(key(kf, "Name"), "Vantory");
  EXPECT_EQ(key(kf, "Icon"), "app.vantory");
  EXPECT_EQ(key(kf, "X-GNOME-UsesNotifications"), "true");
  gchar** argv = nullptr;
  // The temporary string lives until the end of this full expression, and the parser allocates its
  // own argument list, so argv stays valid afterwards.
  ASSERT_TRUE(g_shell_parse_argv(key(kf, "Exec").c_str(), nullptr, &argv, nullptr));
  // Quoted correctly, a path with a space parses back to exactly one argument.
  EXPECT_STREQ(argv[0], "/opt/my app/vantory");
  EXPECT_EQ(argv[1], nullptr);
  g_strfreev(argv);
  g_key_file_free(kf);
}

TEST(DesktopEntry, InstallsTheEntryAndIconUnderTheDataHomeAndLeavesTheRest) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "applications");
  { std::ofstream(dir.path() / "applications" / "other.desktop") << "[Desktop Entry]\nName=Other\n"; }
  // An empty optional means success; a failure would carry its text. The icons folder does not
  // exist yet, so the call has to create it.
  EXPECT_EQ(install_desktop_entry(dir.path(), "/usr/bin/vantory"), std::nullopt);
  EXPECT_EQ(desktop_entry_file(dir.path()), dir.path() / "applications" / "app.vantory.desktop");
  EXPECT_EQ(desktop_icon_file(dir.path()), dir.path() / "icons" / "hicolor" / "128x128" / "apps" / "app.vantory.png");
  // Loading the icon through gdk-pixbuf shows that the file holds a complete image and not merely
  // that it exists, and its width has to agree with the 128x128 folder it lies in.
  GdkPixbuf* icon = gdk_pixbuf_new_from_file(desktop_icon_file(dir.path()).c_str(), nullptr);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 128);
  g_object_unref(icon);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "applications" / "other.desktop"));
  // No temporary sibling may remain beside the finished entry.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "applications" / "app.vantory.desktop.tmp"));

  // Another program path replaces the entry; the same one leaves the file as it is.
  auto stamp = std::filesystem::last_write_time(desktop_entry_file(dir.path()));
  EXPECT_EQ(install_desktop_entry(dir.path(), "/usr/bin/vantory"), std::nullopt);
  // The unchanged time stamp shows that installing the same program path again did not rewrite the
  // file.
  EXPECT_EQ(std::filesystem::last_write_time(desktop_entry_file(dir.path())), stamp);
  EXPECT_EQ(install_desktop_entry(dir.path(), "/opt/vantory"), std::nullopt);
  std::string text = test::file_bytes(desktop_entry_file(dir.path()));
  // The new path appears in quotes, so the entry was replaced when the program moved.
  EXPECT_NE(text.find("Exec=\"/opt/vantory\""), std::string::npos);
}

// A plain file named "icons" stands where a folder is needed, so creating the path below it fails
// whatever the user's rights are. The failure must come back as text and not as an exception.
TEST(DesktopEntry, AnUnwritableDataHomeIsAnErrorText) {
  test::TempDir dir;
  { std::ofstream(dir.path() / "icons") << "a file where the folder goes"; }
  auto error = install_desktop_entry(dir.path(), "/usr/bin/vantory");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("cannot create"), std::string::npos) << *error;
}

// A folder is removed only if its name is the application's prefix followed by a number and that
// process has ended. Of the names here only 41 meets both conditions: 42 is still running, "x1"
// and the empty ending are no process ids, "other-41" has another prefix, and 40 is a file.
TEST(RunFolders, TheSweepRemovesOnlyTheFoldersOfEndedRuns) {
  test::TempDir dir;
  EXPECT_EQ(run_folder(dir.path(), 42), dir.path() / "app.vantory.desktop-42");
  for (const char* name : {"app.vantory.desktop-41", "app.vantory.desktop-42", "app.vantory.desktop-x1",
                           "app.vantory.desktop-", "other-41"}) {
    std::filesystem::create_directories(dir.path() / name);
    // The folders are not empty, so removing one has to take its contents along.
    std::ofstream(dir.path() / name / "vantory-tray.png") << "png";
  }
  { std::ofstream(dir.path() / "app.vantory.desktop-40") << "a file, not a run's folder"; }
  // The caller decides which processes are alive, so the result does not depend on the processes
  // of the machine running the test.
  sweep_run_folders(dir.path(), [](long pid) { return pid == 42; });
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "app.vantory.desktop-41"));
  for (const char* kept : {"app.vantory.desktop-42", "app.vantory.desktop-x1", "app.vantory.desktop-", "other-41",
                           "app.vantory.desktop-40"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / kept)) << kept;
  // A missing parent folder is nothing to sweep and must not throw.
  sweep_run_folders(dir.path() / "missing", [](long) { return false; });
}

}  // namespace
}  // namespace vantory::shell
