// "plugin:webview|…": the views inside the windows (one per window).
#include <gtk/gtk.h>

#include "shell/plugins/plugin.h"
#include "shell/plugins/window_options.h"
#include "shell/windows.h"

namespace vantory::shell {
namespace {
using nlohmann::json;
}

// Registers the "webview" commands, which create windows, list and measure their views, and change
// a view's zoom, background and inspector. As each window holds one view, a view is addressed by
// its window's label, and most handlers start with target_window() to find it. All are
// synchronous: they act on GTK directly and answer with null or a small JSON value.
void add_webview_plugin(PluginTable& t) {
  t.add("webview", "create_webview_window", [](ShellServices& s, const PluginCall& c) {
    // Accepts the options under "options" or, without that key, directly as the arguments.
    WindowOptions o = window_options_from_json(c.args.contains("options") ? c.args["options"] : c.args);
    if (!s.windows.create(o)) fail("a window with the label `" + o.label + "` already exists");
    return json(nullptr);
  });
  t.add("webview", "get_all_webviews", [](ShellServices& s, auto&) {
    json out = json::array();
    for (ShellWindow* w : s.windows.all()) out.push_back({{"label", w->label}, {"windowLabel", w->label}});
    return out;
  });
  t.add("webview", "webview_position", [](auto&, auto&) { return json{{"x", 0}, {"y", 0}}; });
  t.add("webview", "webview_size", [](ShellServices& s, const PluginCall& c) {
    ShellWindow& w = target_window(s, c);
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(w.view), &a);
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w.window));
    // GTK allocates in logical pixels and the interface expects device pixels: 800x600 at scale 2
    // answers 1600x1200.
    return json{{"width", a.width * scale}, {"height", a.height * scale}};
  });
  t.add("webview", "set_webview_zoom", [](ShellServices& s, const PluginCall& c) {
    ShellWindow& w = target_window(s, c);
    auto it = c.args.find("value");
    // Accepts factors above 0 up to and including 10; the type test must come first, since
    // get<double>() throws on a non-number.
    if (it == c.args.end() || !it->is_number() || it->get<double>() <= 0 || it->get<double>() > 10) {
      fail("invalid args `value` for command `set_webview_zoom`: expected a zoom factor");
    }
    webkit_web_view_set_zoom_level(w.view, it->get<double>());
    return json(nullptr);
  });
  t.add("webview", "set_webview_background_color", [](ShellServices& s, const PluginCall& c) {
    ShellWindow& w = target_window(s, c);
    auto it = c.args.find("value");
    if (it != c.args.end() && it->is_array() && it->size() >= 3) {
      for (size_t i = 0; i < 4; ++i) {
        // Channels arrive as 0 to 255 and are stored as 0 to 1. A missing or non-numeric one
        // counts as 255, so [255, 0, 0] becomes opaque red: 1, 0, 0, 1.
        double channel = i < it->size() && (*it)[i].is_number() ? (*it)[i].get<double>() : 255.0;
        w.background[i] = std::clamp(channel, 0.0, 255.0) / 255.0;
      }
    }
    s.windows.apply_background(w);
    return json(nullptr);
  });
  t.add("webview", "internal_toggle_devtools", [](ShellServices& s, const PluginCall& c) {
    ShellWindow& w = target_window(s, c);
    WebKitSettings* settings = webkit_web_view_get_settings(w.view);
    // Tested first so that the page gets an error when the inspector is not enabled in the view's
    // settings.
    if (!webkit_settings_get_enable_developer_extras(settings)) fail("developer tools are off in this build");
    webkit_web_inspector_show(webkit_web_view_get_inspector(w.view));
    return json(nullptr);
  });
}

}  // namespace vantory::shell
