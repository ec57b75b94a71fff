// Icon files: what the shell's icon scheme may serve, and rendering an
// application's icon from a desktop entry and the icon theme.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <fstream>

#include "commands/app_usage/icon_extract.h"
#include "commands/app_usage/icon_files.h"
#include "support/fake_desktop_apps.h"
#include "support/host_process.h"

namespace vantory::commands::app_usage {
namespace {

namespace fs = std::filesystem;
using test::FakeDesktopApps;
using test::TempDir;

TEST(AppIconRequest, ServesOnlyRegularFilesDirectlyInTheFolder) {
  TempDir tmp;
  fs::path icons = tmp.path() / "profiles" / "p" / "app_icons";
  fs::create_directories(icons / "sub");
  std::ofstream(icons / "abc.png") << "png";
  std::ofstream(tmp.path() / "secret.txt") << "secret";
  fs::create_symlink(tmp.path() / "secret.txt", icons / "out.png");
  fs::create_symlink(icons / "abc.png", icons / "alias.png");
  std::ofstream(icons / "sub" / "deep.png") << "png";

  fs::path canonical_icons = fs::canonical(icons);
  EXPECT_EQ(resolve_icon_request(icons, "abc.png"), canonical_icons / "abc.png");
  EXPECT_EQ(resolve_icon_request(icons, (icons / "abc.png").string()), canonical_icons / "abc.png");
  EXPECT_EQ(resolve_icon_request(icons, "alias.png"), canonical_icons / "abc.png");  // a link that stays inside
  const std::string refused[] = {"",
                                 "missing.png",
                                 "out.png",  // a link out of the folder
                                 "../../../secret.txt",
                                 (icons / ".." / "app_icons" / "abc.png").string(),
                                 (tmp.path() / "secret.txt").string(),
                                 "sub",
                                 "sub/deep.png",
                                 std::string("abc.png\0x", 9)};
  for (const auto& request : refused) EXPECT_FALSE(resolve_icon_request(icons, request)) << request;
}

class IconExtraction : public ::testing::Test {
 protected:
  void SetUp() override {
    // GIO reads the desktop folders once per process; each test runs in its
    // own. The system folder stays for the MIME database the image loader needs.
    setenv("XDG_DATA_DIRS", (apps.data_dir().string() + ":/usr/share").c_str(), 1);
    setenv("XDG_DATA_HOME", (tmp.path() / "home-data").c_str(), 1);
    fs::create_directories(icons);
  }
  TempDir tmp;
  FakeDesktopApps apps{tmp.path() / "desktop"};
  fs::path icons = tmp.path() / "icons";
};

TEST_F(IconExtraction, WritesAnRgbaPngFromTheEntryOfTheExecutable) {
  fs::path exe = apps.add_executable("vtool");
  apps.add_entry("org.example.Vtool", "Vector Tool", exe.string() + " %U", "vtool-icon");
  apps.add_theme_icon("vtool-icon", 48, 48);

  extract_app_icon(icons, "k1", exe.string(), "whatever");
  GError* error = nullptr;
  GdkPixbuf* png = gdk_pixbuf_new_from_file((icons / "k1.png").c_str(), &error);
  ASSERT_NE(png, nullptr) << (error ? error->message : "");
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(png));
  EXPECT_EQ(gdk_pixbuf_get_bits_per_sample(png), 8);
  EXPECT_EQ(gdk_pixbuf_get_width(png), 48);
  const guchar* first = gdk_pixbuf_read_pixels(png);
  EXPECT_EQ(first[0], 0x33);  // red, green, blue, alpha in that order
  EXPECT_EQ(first[2], 0xcc);
  EXPECT_EQ(first[3], 0xff);
  g_object_unref(png);
  EXPECT_FALSE(fs::exists(icons / "k1.png.part"));
}

TEST_F(IconExtraction, FindsTheEntryByNameAndAnIconFileItNames) {
  fs::path icon_file = tmp.path() / "own-icon.png";
  FakeDesktopApps::write_png(icon_file, 32, 32);
  // The entry starts a launcher; the window belongs to another executable.
  fs::path launcher = apps.add_executable("quick-notes");
  apps.add_entry("notes", "Quick Notes", launcher.string(), icon_file.string());
  fs::path exe = apps.add_executable("qn-bin");

  EXPECT_FALSE(write_app_icon_png(icons / "k2.png", exe.string(), "Quick Notes"));
  EXPECT_TRUE(fs::exists(icons / "k2.png"));
}

TEST_F(IconExtraction, NoIconIsNoIconFoundAndAnExistingFileIsKept) {
  fs::path exe = apps.add_executable("bare-tool");
  EXPECT_EQ(write_app_icon_png(icons / "k3.png", exe.string(), "Bare Tool"), "No icon found");
  EXPECT_FALSE(fs::exists(icons / "k3.png"));

  std::ofstream(icons / "k4.png") << "kept";
  apps.add_theme_icon("bare-tool");
  extract_app_icon(icons, "k4", exe.string(), "Bare Tool");
  std::ifstream kept(icons / "k4.png");
  std::string text((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(text, "kept");
  extract_app_icon(icons, "k5", std::nullopt, "Bare Tool");  // no executable: nothing to extract
  EXPECT_FALSE(fs::exists(icons / "k5.png"));
}

}  // namespace
}  // namespace vantory::commands::app_usage
