#pragma once
// Window options and sizes as the interface writes them.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <utility>

#include "shell/config.h"

namespace vantory::shell {

// {label, url, title, width, height, x, y, center, resizable, maximizable,
//  minimizable, closable, transparent, visible, decorations, shadow, focus,
//  alwaysOnTop, skipTaskbar, ignoreCursorEvents}; unknown keys are ignored,
// a key of the wrong type fails.
WindowOptions window_options_from_json(const nlohmann::json& options);

// A size: {width, height}, {type, data: {width, height}} or {Logical|Physical: {...}}.
// `physical` tells whether it is in device pixels.
struct Extent {
  double a = 0, b = 0;
  bool physical = false;
};
Extent size_from_json(const nlohmann::json& value);
Extent position_from_json(const nlohmann::json& value);

}  // namespace vantory::shell
