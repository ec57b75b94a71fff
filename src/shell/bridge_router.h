#pragma once
// Where a bridge message goes: plugin commands to the shell's plugin table
// (after the capability check for the calling window's label), everything
// else to the command dispatcher. Replies reach the page on the main thread.
#include <webkit2/webkit2.h>

#include <string>

#include "ipc/dispatcher.h"
#include "shell/plugins/plugin.h"

namespace vantory::shell {

// Splits "plugin:<module>|<command>"; false when `cmd` is not of that form.
bool split_plugin_command(std::string_view cmd, std::string& module, std::string& command);

class BridgeRouter {
 public:
  BridgeRouter(ipc::Dispatcher& dispatcher, const PluginTable& plugins, ShellServices& services)
      : dispatcher_(dispatcher), plugins_(plugins), services_(services) {}

  void handle(WebKitWebView* view, std::string text, WebKitScriptMessageReply* reply, JSCContext* context);

  // The same road for a call made by the shell itself on a window's behalf.
  void route(const std::string& label, const nlohmann::json& message, Respond respond);

 private:
  ipc::Dispatcher& dispatcher_;
  const PluginTable& plugins_;
  ShellServices& services_;
};

}  // namespace vantory::shell
