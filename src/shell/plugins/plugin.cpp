/*
 * Keeps the table of plugin commands and the helpers that handlers use to read their arguments.
 * Both kinds of handler end up in one map as deferred handlers, so a caller looks up and invokes
 * them in the same way. The helpers report bad input by throwing ipc::ErrorText through fail().
 */
#include "shell/plugins/plugin.h"

#include <fmt/format.h>

#include "ipc/call.h"
#include "shell/windows.h"

namespace vantory::shell {
namespace {
std::string key_of(std::string_view module, std::string_view command) { return fmt::format("{}|{}", module, command); }
}  // namespace

void PluginTable::add(std::string_view module, std::string_view command, SyncHandler handler) {
  // Wraps the synchronous handler so that its return value goes to `respond`. If it throws,
  // `respond` is not called and the exception reaches whoever invoked the handler. Adding the same
  // module and command again replaces the earlier entry.
  handlers_[key_of(module, command)] = [handler = std::move(handler)](ShellServices& shell, const PluginCall& call,
                                                                      Respond respond) {
    respond(ipc::Reply::success(handler(shell, call)));
  };
}

void PluginTable::add_deferred(std::string_view module, std::string_view command, DeferredHandler handler) {
  handlers_[key_of(module, command)] = std::move(handler);
}

const DeferredHandler* PluginTable::find(std::string_view module, std::string_view command) const {
  auto it = handlers_.find(key_of(module, command));
  // The pointer refers into the map; std::map keeps its entries in place, so later additions do
  // not invalidate it.
  return it == handlers_.end() ? nullptr : &it->second;
}

void fail(std::string text) { throw ipc::ErrorText{std::move(text)}; }

std::optional<std::string> opt_text_arg(const PluginCall& call, std::string_view key) {
  auto it = call.args.find(key);
  // An explicit null counts as absent, so text_arg reports it as a missing key, not a mistyped
  // one.
  if (it == call.args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) fail(fmt::format("invalid args `{}` for command `{}`: expected a string", key, call.command));
  return it->get<std::string>();
}

std::string text_arg(const PluginCall& call, std::string_view key) {
  auto value = opt_text_arg(call, key);
  if (!value) fail(fmt::format("invalid args `{}` for command `{}`: missing required key {}", key, call.command, key));
  return *value;
}

bool bool_arg(const PluginCall& call, std::string_view key) {
  auto it = call.args.find(key);
  // Has no optional form: absent, null, 0 and "true" all fail alike.
  if (it == call.args.end() || !it->is_boolean()) {
    fail(fmt::format("invalid args `{}` for command `{}`: expected a boolean", key, call.command));
  }
  return it->get<bool>();
}

ShellWindow& target_window(ShellServices& shell, const PluginCall& call) {
  // Only an absent or null label falls back to the caller; an empty string is looked up as it is.
  std::string label = opt_text_arg(call, "label").value_or(call.caller);
  ShellWindow* w = shell.windows.find(label);
  if (!w) fail(fmt::format("window not found: {}", label));
  return *w;
}

}  // namespace vantory::shell
