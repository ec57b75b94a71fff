// "plugin:autostart|…": launch at login through the XDG autostart entry.
#include <glib.h>

#include <filesystem>

#include "shell/autostart.h"
#include "shell/plugins/plugin.h"

namespace vantory::shell {
namespace {
std::filesystem::path config_dir() { return g_get_user_config_dir(); }
}  // namespace

void add_autostart_plugin(PluginTable& t) {
  t.add("autostart", "enable", [](auto&, auto&) {
    std::error_code ec;
    // A self-contained image runs from a mount that changes every launch: start the image itself.
    const char* image = g_getenv("APPIMAGE");
    std::filesystem::path exe =
        image && *image ? std::filesystem::path(image) : std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) fail("cannot find this program's executable: " + ec.message());
    enable_autostart(config_dir(), exe);
    return nlohmann::json(nullptr);
  });
  t.add("autostart", "disable", [](auto&, auto&) {
    disable_autostart(config_dir());
    return nlohmann::json(nullptr);
  });
  t.add("autostart", "is_enabled", [](auto&, auto&) { return nlohmann::json(autostart_enabled(config_dir())); });
}

}  // namespace vantory::shell
