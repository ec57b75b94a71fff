// Icon keys and icon files through vantory-host, with a desktop entry and an
// icon theme of the test's own in XDG_DATA_DIRS.
#include <gtest/gtest.h>

#include "commands/app_usage/icon_key.h"
#include "support/app_usage_host.h"
#include "support/fake_desktop_apps.h"

namespace vantory::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class AppIconsHost : public ::testing::Test {
 protected:
  TempDir desktop_root;
  FakeDesktopApps apps{desktop_root.path()};
  fs::path exe = [this] {
    fs::path file = apps.add_executable("vdraw");
    apps.add_entry("vdraw", "V Draw", file.string(), "vdraw-icon");
    apps.add_theme_icon("vdraw-icon");
    return file;
  }();
  AppUsageHost h{
      std::map<std::string, std::string>{{"TZ", "UTC"}, {"XDG_DATA_DIRS", apps.data_dir().string() + ":/usr/share"}}};

  fs::path icons_dir() { return fs::path(h.ok("get_app_icons_dir_local", json::object()).get<std::string>()); }
  int64_t icon_rows() { return h.profile_db().query_int64("SELECT COUNT(*) FROM app_icons"); }
};

TEST_F(AppIconsHost, KeyOfAKnownTextAndOneRowPerApplication) {
  EXPECT_EQ(h.ok("get_app_icon_key_local", {{"appName", "Alphabet"}, {"exePath", "abc"}}), "ef09e0f4895a251d");
  EXPECT_EQ(h.ok("get_app_icon_key_local", {{"appName", "abc"}}), "ef09e0f4895a251d");  // the name when no path
  EXPECT_EQ(icon_rows(), 2);                                                            // same key, two names, two rows
  // The stored key wins over the key of a new path.
  EXPECT_EQ(h.ok("get_app_icon_key_local", {{"appName", "Alphabet"}, {"exePath", "/other/path"}}), "ef09e0f4895a251d");
  EXPECT_EQ(icon_rows(), 2);
  auto db = h.profile_db();
  auto stmt = db.prepare("SELECT synced, sync_version, created_at = updated_at FROM app_icons LIMIT 1");
  ASSERT_TRUE(stmt.step());
  EXPECT_EQ(stmt.get_int64(0), 0);
  EXPECT_EQ(stmt.get_int64(1), 1);
  EXPECT_EQ(stmt.get_int64(2), 1);
}

TEST_F(AppIconsHost, FirstCallWithAPathWritesTheFileOnceAndAgainWhenDeleted) {
  fs::path dir = icons_dir();
  EXPECT_EQ(dir.filename(), "app_icons");
  EXPECT_TRUE(fs::is_directory(dir));

  // Without a path: the key of the name, no file.
  std::string key = h.ok("get_app_icon_key_local", {{"appName", "V Draw"}});
  EXPECT_EQ(key, commands::app_usage::app_icon_key("V Draw"));
  EXPECT_FALSE(fs::exists(dir / (key + ".png")));
  // A later call with the path writes the file under the stored key.
  EXPECT_EQ(h.ok("get_app_icon_key_local", {{"appName", "V Draw"}, {"exePath", exe.string()}}), key);
  fs::path file = dir / (key + ".png");
  ASSERT_TRUE(fs::exists(file));
  auto written = fs::last_write_time(file);
  EXPECT_EQ(h.ok("get_app_icon_key_local", {{"appName", "V Draw"}, {"exePath", exe.string()}}), key);
  EXPECT_EQ(fs::last_write_time(file), written);  // never rewritten
  EXPECT_EQ(icon_rows(), 1);

  fs::remove(file);
  h.ok("get_app_icon_key_local", {{"appName", "V Draw"}, {"exePath", exe.string()}});
  EXPECT_TRUE(fs::exists(file));
  for (const auto& entry : fs::directory_iterator(dir)) EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
}

TEST_F(AppIconsHost, NoIconFoundStillAnswersTheKeyAndLogsOnce) {
  fs::path bare = apps.add_executable("no-icon-tool");
  std::string key = h.ok("get_app_icon_key_local", {{"appName", "Bare"}, {"exePath", bare.string()}});
  EXPECT_EQ(key, commands::app_usage::app_icon_key(bare.string()));
  EXPECT_FALSE(fs::exists(icons_dir() / (key + ".png")));
  EXPECT_EQ(icon_rows(), 1);
  // The miss is remembered: the second call does not search again.
  h.ok("get_app_icon_key_local", {{"appName", "Bare"}, {"exePath", bare.string()}});
  EXPECT_EQ(h.host().finish(), 0);
  std::string log = h.host().stderr_text();
  const std::string line = "[APP_ICONS] Failed to extract icon: No icon found";
  size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

}  // namespace
}  // namespace vantory::test
