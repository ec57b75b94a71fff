/*
 * Turns the interface's JSON into WindowOptions and Extent values. The read_* helpers each take
 * one key: absent or null keeps the default, and a wrong type throws an ipc::ErrorText naming the
 * key. Sizes and positions go through pair_from(), which accepts three notations and notes whether
 * the numbers are device pixels; converting them is left to the caller.
 */
#include "shell/plugins/window_options.h"

#include <fmt/format.h>

#include "ipc/call.h"

namespace vantory::shell {
namespace {

[[noreturn]] void bad(std::string_view key, std::string_view expected) {
  throw ipc::ErrorText{fmt::format("invalid window option `{}`: expected {}", key, expected)};
}

// `out` is written only when a boolean is present, so the defaults are those of WindowOptions
// itself.
void read_bool(const nlohmann::json& o, const char* key, bool& out) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return;
  if (!it->is_boolean()) bad(key, "a boolean");
  out = it->get<bool>();
}

void read_text(const nlohmann::json& o, const char* key, std::string& out) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return;
  if (!it->is_string()) bad(key, "a string");
  out = it->get<std::string>();
}

std::optional<int32_t> read_int(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return std::nullopt;
  if (!it->is_number()) bad(key, "a number");
  double v = it->get<double>();
  // Must come before the cast: converting a double outside the int32_t range is undefined. The
  // cast drops the fraction, so 12.9 becomes 12 and -3.7 becomes -3.
  if (v < -1e6 || v > 1e6) bad(key, "a number of pixels");
  return static_cast<int32_t>(v);
}

Extent pair_from(const nlohmann::json& value, const char* first, const char* second) {
  const nlohmann::json* body = &value;
  bool physical = false;
  // Tries the tagged notation, then the single-key one, and otherwise reads the value itself as
  // logical pixels. {"type": "Physical", "data": {"width": 800, "height": 600}} gives {800, 600,
  // true}; any other "type" counts as logical.
  if (value.is_object() && value.contains("type") && value.contains("data")) {
    physical = value.at("type") == "Physical";
    body = &value.at("data");
  } else if (value.is_object() && value.size() == 1 && (value.contains("Logical") || value.contains("Physical"))) {
    physical = value.contains("Physical");
    body = &value.begin().value();
  }
  auto number = [body](const char* key) -> const nlohmann::json* {
    if (!body->is_object()) return nullptr;
    auto it = body->find(key);
    return it != body->end() && it->is_number() ? &*it : nullptr;
  };
  const nlohmann::json* a = number(first);
  const nlohmann::json* b = number(second);
  // The outer doubled braces are fmt's escape for literal ones: the text ends in "expected {width,
  // height}".
  if (!a || !b) throw ipc::ErrorText{fmt::format("invalid value: expected {{{}, {}}}", first, second)};
  // The sign is not checked, because a position may be negative; a caller that needs a positive
  // size must test it.
  return {a->get<double>(), b->get<double>(), physical};
}

}  // namespace

WindowOptions window_options_from_json(const nlohmann::json& options) {
  if (!options.is_object()) throw ipc::ErrorText{"invalid window options: expected an object"};
  WindowOptions o;
  read_text(options, "label", o.label);
  read_text(options, "url", o.url);
  read_text(options, "title", o.title);
  if (auto v = read_int(options, "width")) o.width = *v;
  if (auto v = read_int(options, "height")) o.height = *v;
  // Kept optional, so that "no position given" stays distinct from 0.
  o.x = read_int(options, "x");
  o.y = read_int(options, "y");
  read_bool(options, "center", o.center);
  read_bool(options, "resizable", o.resizable);
  read_bool(options, "maximizable", o.maximizable);
  read_bool(options, "minimizable", o.minimizable);
  read_bool(options, "closable", o.closable);
  read_bool(options, "transparent", o.transparent);
  read_bool(options, "visible", o.visible);
  read_bool(options, "decorations", o.decorations);
  read_bool(options, "shadow", o.shadow);
  read_bool(options, "focus", o.focus);
  read_bool(options, "alwaysOnTop", o.always_on_top);
  read_bool(options, "skipTaskbar", o.skip_taskbar);
  read_bool(options, "ignoreCursorEvents", o.ignore_cursor_events);
  // Tested after truncation, so a width of 0.5 has become 0 and is refused.
  if (o.width <= 0 || o.height <= 0) throw ipc::ErrorText{"invalid window options: width and height must be positive"};
  // An empty string in the options is treated like an absent key, here and for the title.
  if (o.url.empty()) o.url = "index.html";
  if (o.title.empty()) o.title = "Vantory";
  return o;
}

Extent size_from_json(const nlohmann::json& value) { return pair_from(value, "width", "height"); }
Extent position_from_json(const nlohmann::json& value) { return pair_from(value, "x", "y"); }

}  // namespace vantory::shell
