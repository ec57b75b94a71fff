#pragma once
// One window of the interface: a GTK window holding one web view, addressed
// by its label ("main", "dashboard", "mini").
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "shell/config.h"

namespace vantory::shell {

struct ShellWindow {
  std::string label;
  GtkWindow* window = nullptr;                   // owned by GTK (toplevel)
  WebKitWebView* view = nullptr;                 // child of `window`
  WindowOptions options;                         // what it was created with, kept current by the setters
  std::array<double, 4> background{1, 1, 1, 1};  // RGBA 0..1 that the interface asked for
  bool loaded = false;                           // first page load finished
  bool maximize_on_map = false;                  // maximized while hidden (maximized_reveal.h)
  bool override_redirect = false;                // no window manager manages it (the click-through overlay)
  // While it ignores the pointer, the shapes that still take it (window pixels, GDK units): a
  // press on one of them reaches the window even before the page has asked for the whole window.
  std::vector<GdkRectangle> pointer_shapes;
  // The events the page has handlers for: the only ones delivered to it.
  // Its bridge tells the first handler of a name and the last one gone; a new
  // page starts with none.
  std::set<std::string, std::less<>> listening;
};

}  // namespace vantory::shell
