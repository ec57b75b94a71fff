// The shell's configuration: identity, the main window and the capability.
#include <gtest/gtest.h>

#include "ipc/call.h"
#include "shell/bridge_router.h"
#include "shell/config.h"
#include "shell/plugins/window_options.h"

namespace vantory::shell {
namespace {

TEST(Config, IdentityAndMainWindow) {
  EXPECT_EQ(app_identity().product_name, "Vantory");
  EXPECT_EQ(app_identity().version, "0.4.1");
  EXPECT_EQ(app_identity().identifier, "app.vantory.desktop");
  const WindowOptions& main = main_window_options();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.title, "Vantory");
  EXPECT_EQ(main.url, "index.html");
  EXPECT_EQ(main.width, 1280);
  EXPECT_EQ(main.height, 800);
  // Each of these checks joins several flags, so a failure tells that one of them changed but not
  // which.
  EXPECT_TRUE(main.center && main.transparent && main.minimizable && main.closable && main.focus && main.shadow);
  EXPECT_FALSE(main.visible || main.decorations || main.resizable || main.maximizable || main.always_on_top ||
               main.skip_taskbar);
}

TEST(Config, UpdaterSettings) {
  const UpdaterSettings& u = updater_settings();
  EXPECT_EQ(u.endpoint.substr(0, 8), "https://");
  EXPECT_TRUE(u.endpoint.ends_with("/downloads/latest.json"));
  // Only the key's length is checked, which catches a cut or padded value but not a different key
  // of the same size.
  EXPECT_EQ(u.pubkey.size(), 152u);
  EXPECT_EQ(u.install_mode, "passive");
}

// Permission depends on window label, module and command together. The oauth commands are allowed
// for main and refused for dashboard and mini. Labels match exactly, so "Main" and "main " get
// nothing, and neither does an unknown or empty label. A command that is not listed is refused
// even when its module is known, as with set_always_on_top.
TEST(Capability, WindowsAndCommands) {
  struct Case {
    const char* label;
    const char* module;
    const char* command;
    bool allowed;
  } cases[] = {
      {"main", "window", "show", true},
      {"dashboard", "window", "create", true},
      {"mini", "event", "emit_to", true},
      {"mini", "window", "take_keyboard_focus", true},
      {"mini", "window", "release_keyboard_focus", true},
      {"main", "opener", "open_url", true},
      {"main", "oauth", "start", true},
      {"main", "oauth", "finish", true},
      {"main", "oauth", "cancel", true},
      {"dashboard", "oauth", "start", false},
      {"mini", "oauth", "cancel", false},
      {"main", "updater", "download_and_install", true},
      {"main", "autostart", "is_enabled", true},
      {"main", "app", "version", true},
      {"main", "window", "set_always_on_top", false},  // not in the capability
      {"main", "notification", "notify", false},
      {"main", "global-shortcut", "register", false},
      {"main", "fs", "read_file", false},
      {"main", "window", "", false},
      {"other", "window", "show", false},
      {"", "app", "version", false},
      {"Main", "app", "version", false},
      {"main ", "app", "version", false},
  };
  // The label, module and command go into the failure message because all rows share this one
  // assertion.
  for (const Case& c : cases) {
    EXPECT_EQ(capability_allows(c.label, c.module, c.command), c.allowed)
        << c.label << " " << c.module << "|" << c.command;
  }
}

TEST(PluginCommand, SplitsModuleAndCommand) {
  // The two strings are filled by the call; their contents are checked only after it has returned
  // true.
  std::string module, command;
  EXPECT_TRUE(split_plugin_command("plugin:window|show", module, command));
  EXPECT_EQ(module, "window");
  EXPECT_EQ(command, "show");
  // Each entry breaks one condition: the "plugin:" prefix, the bar, a non-empty module or a
  // non-empty command. The last is an ordinary command name, which has to be told apart from
  // plugin calls.
  for (const char* bad : {"window|show", "plugin:window", "plugin:|show", "plugin:window|", "get_projects_local"}) {
    EXPECT_FALSE(split_plugin_command(bad, module, command)) << bad;
  }
}

TEST(WindowOptions, FromTheInterfaceShape) {
  // The keys come in the page's camelCase spelling. The extra "unknown" key is ignored rather than
  // refused.
  WindowOptions o = window_options_from_json({{"label", "mini"},
                                              {"url", "index.html?view=mini"},
                                              {"width", 400},
                                              {"height", 556},
                                              {"decorations", false},
                                              {"transparent", true},
                                              {"alwaysOnTop", true},
                                              {"skipTaskbar", true},
                                              {"focus", false},
                                              {"x", 10},
                                              {"y", 20},
                                              {"unknown", 1}});
  EXPECT_EQ(o.label, "mini");
  EXPECT_EQ(o.width, 400);
  EXPECT_FALSE(o.decorations || o.focus);
  EXPECT_TRUE(o.transparent && o.always_on_top && o.skip_taskbar);
  EXPECT_EQ(o.x, 10);
  EXPECT_EQ(o.y, 20);
  // No title was given, so the default remains.
  EXPECT_EQ(o.title, "Vantory");
  // Types are not converted: a text is no width and the number 1 is no boolean. A width of 0 and a
  // height of 1e9 have the right type but are out of range, and an array is not an options object
  // at all.
  for (const nlohmann::json& bad :
       {nlohmann::json{{"width", "wide"}}, nlohmann::json{{"decorations", 1}}, nlohmann::json{{"width", 0}},
        nlohmann::json{{"height", 1e9}}, nlohmann::json::array()}) {
    EXPECT_THROW(window_options_from_json(bad), ipc::ErrorText) << bad.dump();
  }
}

// Three spellings are accepted: the bare numbers, which count as logical, an object with "type"
// and "data", and an object whose single key names the unit. The test spreads them over sizes and
// positions.
TEST(WindowOptions, SizesInEveryShape) {
  Extent a = size_from_json({{"width", 10}, {"height", 20}});
  EXPECT_EQ(a.a, 10);
  EXPECT_FALSE(a.physical);
  Extent b = size_from_json({{"type", "Physical"}, {"data", {{"width", 30}, {"height", 40}}}});
  EXPECT_EQ(b.b, 40);
  EXPECT_TRUE(b.physical);
  Extent c = position_from_json({{"Logical", {{"x", 5}, {"y", 6}}}});
  EXPECT_EQ(c.a, 5);
  // Half a size is an error; the missing height is not filled in.
  EXPECT_THROW(size_from_json({{"width", 10}}), ipc::ErrorText);
  EXPECT_THROW(position_from_json("left"), ipc::ErrorText);
}

}  // namespace
}  // namespace vantory::shell
