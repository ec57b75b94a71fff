#pragma once
// The shell's own commands ("plugin:<module>|<command>"): what a handler gets
// and how it answers. Handlers run on the main thread; a synchronous one
// returns its result or throws ipc::ErrorText; a deferred one answers through
// `Respond` later, on the main thread, exactly once.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/export_grants.h"
#include "ipc/dispatcher.h"

typedef struct _GtkApplication GtkApplication;

namespace vantory::shell {

class WindowRegistry;
class GtkEventSink;
struct ShellWindow;

struct PluginCall {
  std::string module;
  std::string command;
  nlohmann::json args;  // an object
  std::string caller;   // label of the calling window
};

using Respond = std::function<void(ipc::Reply)>;

// What the shell lends its plugins.
struct ShellServices {
  WindowRegistry& windows;
  GtkEventSink& events;
  GtkApplication* application;
  // Paths the save dialog returned: the only absolute paths an export may write.
  ExportGrants& export_grants;
  // Runs a program command as the given window would (the icon folder lookup).
  std::function<void(std::string_view cmd, nlohmann::json args, Respond)> command;
};

using SyncHandler = std::function<nlohmann::json(ShellServices&, const PluginCall&)>;
using DeferredHandler = std::function<void(ShellServices&, const PluginCall&, Respond)>;

class PluginTable {
 public:
  void add(std::string_view module, std::string_view command, SyncHandler handler);
  void add_deferred(std::string_view module, std::string_view command, DeferredHandler handler);
  // nullptr when nothing answers that command.
  const DeferredHandler* find(std::string_view module, std::string_view command) const;

 private:
  std::map<std::string, DeferredHandler, std::less<>> handlers_;
};

// Argument helpers: a missing or mistyped key fails with a clear text.
std::string text_arg(const PluginCall& call, std::string_view key);
std::optional<std::string> opt_text_arg(const PluginCall& call, std::string_view key);
bool bool_arg(const PluginCall& call, std::string_view key);
[[noreturn]] void fail(std::string text);

// The window a window command is about: "label" when given, else the caller.
ShellWindow& target_window(ShellServices& shell, const PluginCall& call);

void add_app_plugin(PluginTable& table);
void add_event_plugin(PluginTable& table);
void add_window_plugin(PluginTable& table);
void add_webview_plugin(PluginTable& table);
void add_path_plugin(PluginTable& table);
void add_dialog_plugin(PluginTable& table);
void add_opener_plugin(PluginTable& table);
void add_autostart_plugin(PluginTable& table);
void add_updater_plugin(PluginTable& table);
void add_oauth_plugin(PluginTable& table);

}  // namespace vantory::shell
