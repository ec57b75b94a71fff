// The XDG autostart entry.
#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>

#include "shell/autostart.h"
#include "support/host_process.h"

namespace vantory::shell {
namespace {

// Two layers of escaping apply: the quoting of Exec puts a backslash before $, a backquote, a
// double quote and a backslash, and the key file's string rules then double each backslash. So $
// becomes two backslashes and $, and one backslash becomes four. A percent sign is doubled because
// it starts a field code, and a line break is dropped because it would end the entry's line.
TEST(Autostart, QuotesTheExecutableForADesktopEntry) {
  EXPECT_EQ(desktop_exec_quote("/usr/bin/vantory"), "\"/usr/bin/vantory\"");
  EXPECT_EQ(desktop_exec_quote("/opt/my app/vantory"), "\"/opt/my app/vantory\"");
  EXPECT_EQ(desktop_exec_quote("/a$b`c\"d"), "\"/a\\\\$b\\\\`c\\\\\"d\"");
  EXPECT_EQ(desktop_exec_quote("/a\\b"), "\"/a\\\\\\\\b\"");
  EXPECT_EQ(desktop_exec_quote("/100%/x"), "\"/100%%/x\"");
  EXPECT_EQ(desktop_exec_quote("/a\nb"), "\"/ab\"");
}

TEST(Autostart, EntryStartsTheProgramWithoutArguments) {
  std::string entry = autostart_entry("/opt/my app/vantory");
  GKeyFile* kf = g_key_file_new();
  ASSERT_TRUE(g_key_file_load_from_data(kf, entry.c_str(), entry.size(), G_KEY_FILE_NONE, nullptr));
  char* exec = g_key_file_get_string(kf, "Desktop Entry", "Exec", nullptr);
  // The desktop-entry parser gets back one argument, the path itself.
  gchar** argv = nullptr;
  // Reading the key has undone the key file's escaping; this call undoes the quoting, so the space
  // in the path must not split it into two arguments.
  ASSERT_TRUE(g_shell_parse_argv(exec, nullptr, &argv, nullptr));
  EXPECT_STREQ(argv[0], "/opt/my app/vantory");
  EXPECT_EQ(argv[1], nullptr);
  g_strfreev(argv);
  g_free(exec);
  char* type = g_key_file_get_string(kf, "Desktop Entry", "Type", nullptr);
  EXPECT_STREQ(type, "Application");
  g_free(type);
  g_key_file_free(kf);
}

TEST(Autostart, EnableDisableInTheUsersConfigFolder) {
  test::TempDir dir;
  std::filesystem::path file = autostart_file(dir.path());
  EXPECT_EQ(file, dir.path() / "autostart" / "app.vantory.desktop");
  // Disabling before anything was enabled must be harmless, with no file or folder there yet.
  disable_autostart(dir.path());
  EXPECT_FALSE(autostart_enabled(dir.path()));
  enable_autostart(dir.path(), "/usr/bin/vantory");
  EXPECT_TRUE(autostart_enabled(dir.path()));
  { std::ofstream(file, std::ios::app) << "Hidden=true\n"; }
  // The file still exists, but Hidden=true makes the entry count as switched off, so the check has
  // to read the contents and not just look for the file.
  EXPECT_FALSE(autostart_enabled(dir.path()));
  disable_autostart(dir.path());
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace vantory::shell
