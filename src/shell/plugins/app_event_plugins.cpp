// "plugin:app|…" (who the application is) and "plugin:event|…" (events
// between windows). An event a window sends carries that window's label as
// its source, stamped here; a receiver can check who sent it.
#include <fmt/format.h>
#include <webkit2/webkit2.h>

#include <atomic>

#include "shell/config.h"
#include "shell/event_sink.h"
#include "shell/plugins/plugin.h"
#include "shell/windows.h"

namespace vantory::shell {
namespace {

using nlohmann::json;

std::string event_name(const PluginCall& call) {
  std::string name = text_arg(call, "event");
  // Names are plain words: letters, digits and "-", "/", ":", "_", ".".
  if (name.empty() || name.size() > 128) fail("invalid event name");
  for (char c : name) {
    if (!(g_ascii_isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_' || c == '.')) fail("invalid event name");
  }
  return name;
}

json payload_of(const PluginCall& call) {
  auto it = call.args.find("payload");
  return it == call.args.end() ? json(nullptr) : *it;
}

}  // namespace

void add_app_plugin(PluginTable& t) {
  t.add("app", "version", [](auto&, auto&) { return json(app_identity().version); });
  t.add("app", "name", [](auto&, auto&) { return json(app_identity().product_name); });
  t.add("app", "identifier", [](auto&, auto&) { return json(app_identity().identifier); });
  t.add("app", "bundle_type", [](auto&, auto&) { return json("deb"); });
  t.add("app", "shell_version", [](auto&, auto&) {
    return json(
        fmt::format("{}.{}.{}", webkit_get_major_version(), webkit_get_minor_version(), webkit_get_micro_version()));
  });
  // Handlers live in the page; its bridge tells the shell which events it
  // hears (plugin:event|listen). These two only answer.
  t.add("app", "register_listener", [](auto&, auto&) { return json(nullptr); });
  t.add("app", "remove_listener", [](auto&, auto&) { return json(nullptr); });
}

void add_event_plugin(PluginTable& t) {
  t.add("event", "emit", [](ShellServices& s, const PluginCall& c) {
    s.events.deliver(event_name(c), payload_of(c), c.caller, std::nullopt);
    return json(nullptr);
  });
  t.add("event", "emit_to", [](ShellServices& s, const PluginCall& c) {
    std::string target = text_arg(c, "target");
    s.events.deliver(event_name(c), payload_of(c), c.caller, target);
    return json(nullptr);
  });
  // The calling window hears the event from now on (its first handler of the
  // name), or no longer (its last one gone).
  t.add("event", "listen", [](ShellServices& s, const PluginCall& c) {
    static std::atomic<int64_t> next{1};
    std::string name = event_name(c);
    if (ShellWindow* w = s.windows.find(c.caller)) w->listening.insert(std::move(name));
    s.events.note_listening();
    return json(next++);
  });
  t.add("event", "unlisten", [](ShellServices& s, const PluginCall& c) {
    if (!c.args.contains("event")) return json(nullptr);
    std::string name = event_name(c);
    if (ShellWindow* w = s.windows.find(c.caller)) w->listening.erase(name);
    s.events.note_listening();
    return json(nullptr);
  });
}

}  // namespace vantory::shell
