// "plugin:window|…": the interface's windows, addressed by "label" (the
// calling window when absent). Sizes and positions answer in device pixels,
// as {width, height} and {x, y}.
#include <fmt/format.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/log.h"
#include "shell/desktop_watcher.h"
#include "shell/flame_overlay.h"
#include "shell/fresh_copy.h"
#include "shell/keyboard_focus.h"
#include "shell/maximized_reveal.h"
#include "shell/pixel_units.h"
#include "shell/plugins/plugin.h"
#include "shell/plugins/window_options.h"
#include "shell/windows.h"

namespace vantory::shell {
namespace {

using nlohmann::json;

int scale_of(const ShellWindow& w) { return gtk_widget_get_scale_factor(GTK_WIDGET(w.window)); }

bool has_state(const ShellWindow& w, GdkWindowState state) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w.window));
  return gdk && (gdk_window_get_state(gdk) & state) != 0;
}

json monitor_json(GdkMonitor* monitor) {
  if (!monitor) return nullptr;
  GdkRectangle geometry, work;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work);
  int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return {{"name", model ? json(model) : json(nullptr)},
          {"size", {{"width", geometry.width * scale}, {"height", geometry.height * scale}}},
          {"position", {{"x", geometry.x * scale}, {"y", geometry.y * scale}}},
          {"workArea",
           {{"position", {{"x", work.x * scale}, {"y", work.y * scale}}},
            {"size", {{"width", work.width * scale}, {"height", work.height * scale}}}}},
          {"scaleFactor", scale}};
}

// GDK's scale on X11 is one for the whole display (GDK_SCALE).
int display_scale() {
  GdkDisplay* d = gdk_display_get_default();
  GdkMonitor* m = gdk_display_get_primary_monitor(d);
  if (!m && gdk_display_get_n_monitors(d) > 0) m = gdk_display_get_monitor(d, 0);
  return m ? gdk_monitor_get_scale_factor(m) : 1;
}

GdkMonitor* monitor_of(const ShellWindow& w) {
  GdkDisplay* display = gdk_display_get_default();
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w.window));
  return gdk ? gdk_display_get_monitor_at_window(display, gdk) : gdk_display_get_primary_monitor(display);
}

// The value of a setter: {"value": ...} as the interface sends it.
const json& value_arg(const PluginCall& call) {
  auto it = call.args.find("value");
  if (it == call.args.end())
    fail(fmt::format("invalid args `value` for command `{}`: missing required key value", call.command));
  return *it;
}

bool flag_value(const PluginCall& call) {
  const json& v = value_arg(call);
  if (!v.is_boolean()) fail(fmt::format("invalid args `value` for command `{}`: expected a boolean", call.command));
  return v.get<bool>();
}

// {x, y, width, height} in device pixels to GDK rectangles, grown outward to whole units.
std::vector<GdkRectangle> window_shapes(const json& regions, int scale) {
  std::vector<GdkRectangle> out;
  const double s = scale > 0 ? scale : 1;
  for (const json& r : regions) {
    auto number = [&r](const char* key) {
      auto it = r.find(key);
      if (it == r.end() || !it->is_number())
        fail("invalid args `regions` for command `set_ignore_cursor_events`: expected {x, y, width, height}");
      return it->get<double>();
    };
    if (!r.is_object())
      fail("invalid args `regions` for command `set_ignore_cursor_events`: expected {x, y, width, height}");
    double x = number("x"), y = number("y"), w = number("width"), h = number("height");
    if (!(w > 0) || !(h > 0)) continue;
    int left = static_cast<int>(std::floor(x / s)), top = static_cast<int>(std::floor(y / s));
    int right = static_cast<int>(std::ceil((x + w) / s)), bottom = static_cast<int>(std::ceil((y + h) / s));
    out.push_back(GdkRectangle{left, top, right - left, bottom - top});
  }
  return out;
}

using WindowFn = std::function<json(ShellServices&, ShellWindow&, const PluginCall&)>;

void on_window(PluginTable& table, std::string_view command, WindowFn fn) {
  table.add("window", command, [fn = std::move(fn)](ShellServices& shell, const PluginCall& call) {
    return fn(shell, target_window(shell, call), call);
  });
}

void add_state_queries(PluginTable& t) {
  on_window(t, "is_visible",
            [](auto&, ShellWindow& w, auto&) { return json(gtk_widget_get_visible(GTK_WIDGET(w.window)) != 0); });
  on_window(t, "is_minimized",
            [](auto&, ShellWindow& w, auto&) { return json(has_state(w, GDK_WINDOW_STATE_ICONIFIED)); });
  on_window(t, "is_maximized",
            [](auto&, ShellWindow& w, auto&) { return json(has_state(w, GDK_WINDOW_STATE_MAXIMIZED)); });
  on_window(t, "is_fullscreen",
            [](auto&, ShellWindow& w, auto&) { return json(has_state(w, GDK_WINDOW_STATE_FULLSCREEN)); });
  on_window(t, "is_focused", [](auto&, ShellWindow& w, auto&) { return json(gtk_window_is_active(w.window) != 0); });
  on_window(t, "is_decorated",
            [](auto&, ShellWindow& w, auto&) { return json(gtk_window_get_decorated(w.window) != 0); });
  on_window(t, "is_resizable", [](auto&, ShellWindow& w, auto&) { return json(w.options.resizable); });
  on_window(t, "is_maximizable", [](auto&, ShellWindow& w, auto&) { return json(w.options.maximizable); });
  on_window(t, "is_minimizable", [](auto&, ShellWindow& w, auto&) { return json(w.options.minimizable); });
  on_window(t, "is_closable", [](auto&, ShellWindow& w, auto&) { return json(w.options.closable); });
  on_window(t, "is_enabled",
            [](auto&, ShellWindow& w, auto&) { return json(gtk_widget_get_sensitive(GTK_WIDGET(w.window)) != 0); });
  on_window(t, "is_always_on_top", [](auto&, ShellWindow& w, auto&) { return json(w.options.always_on_top); });
  on_window(t, "title", [](auto&, ShellWindow& w, auto&) {
    return json(gtk_window_get_title(w.window) ? gtk_window_get_title(w.window) : "");
  });
  on_window(t, "theme", [](auto&, ShellWindow&, auto&) {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return json(dark ? "dark" : "light");
  });
  on_window(t, "scale_factor", [](auto&, ShellWindow& w, auto&) { return json(scale_of(w)); });
  on_window(t, "inner_size", [](auto&, ShellWindow& w, auto&) {
    int s = scale_of(w);
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(w.view), &a);
    return json{{"width", a.width * s}, {"height", a.height * s}};
  });
  on_window(t, "outer_size", [](auto&, ShellWindow& w, auto&) {
    int s = scale_of(w), width = 0, height = 0;
    gtk_window_get_size(w.window, &width, &height);
    return json{{"width", width * s}, {"height", height * s}};
  });
  auto position = [](auto&, ShellWindow& w, auto&) {
    int s = scale_of(w), x = 0, y = 0;
    gtk_window_get_position(w.window, &x, &y);
    return json{{"x", x * s}, {"y", y * s}};
  };
  on_window(t, "inner_position", position);
  on_window(t, "outer_position", position);
  on_window(t, "current_monitor", [](auto&, ShellWindow& w, auto&) { return monitor_json(monitor_of(w)); });
  t.add("window", "primary_monitor", [](auto&, auto&) {
    GdkDisplay* d = gdk_display_get_default();
    GdkMonitor* m = gdk_display_get_primary_monitor(d);
    return monitor_json(m ? m : gdk_display_get_monitor(d, 0));
  });
  t.add("window", "available_monitors", [](auto&, auto&) {
    GdkDisplay* d = gdk_display_get_default();
    json out = json::array();
    for (int i = 0; i < gdk_display_get_n_monitors(d); ++i) out.push_back(monitor_json(gdk_display_get_monitor(d, i)));
    return out;
  });
  // Points in device pixels, as cursor_position and outer_position answer them.
  t.add("window", "monitor_from_point", [](auto&, const PluginCall& c) {
    double x = c.args.value("x", 0.0), y = c.args.value("y", 0.0);
    int scale = display_scale();
    GdkDisplay* d = gdk_display_get_default();
    GdkMonitor* m =
        gdk_display_get_monitor_at_point(d, to_application_pixels(x, scale), to_application_pixels(y, scale));
    return monitor_json(m);
  });
  t.add("window", "cursor_position", [](auto&, auto&) {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    int x = 0, y = 0;
    gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
    int scale = display_scale();
    return json{{"x", to_device_pixels(x, scale)}, {"y", to_device_pixels(y, scale)}};
  });
  // The tracker window hears "desktop:changed" from now on; false when the
  // desktop cannot be watched (the window then asks as before).
  t.add("window", "watch_desktop_changes",
        [](ShellServices& shell, auto&) { return json(DesktopWatcher::of(shell.events).watching()); });
  // The window of "label" (the caller when absent) hears "desktop:pointer-moved"
  // at the pointer's next move anywhere; false when the desktop cannot tell.
  on_window(t, "watch_pointer_motion", [](ShellServices& shell, ShellWindow& w, auto&) {
    return json(DesktopWatcher::of(shell.events).tell_next_pointer_move(w.label));
  });
  // Whether a compositing manager runs: without one no window is see-through.
  t.add("window", "is_composited", [](ShellServices& shell, auto&) { return json(shell.windows.composited()); });
  t.add("window", "get_all_windows", [](ShellServices& shell, auto&) {
    json out = json::array();
    for (ShellWindow* w : shell.windows.all()) out.push_back(w->label);
    return out;
  });
}

void add_actions(PluginTable& t) {
  t.add("window", "create", [](ShellServices& shell, const PluginCall& c) {
    WindowOptions o = window_options_from_json(c.args.contains("options") ? c.args["options"] : c.args);
    if (!shell.windows.create(o)) fail(fmt::format("a window with the label `{}` already exists", o.label));
    log::info("[shell] window {} created{}", o.label, o.visible ? "" : " hidden");
    return json(nullptr);
  });
  on_window(t, "show", [](auto&, ShellWindow& w, auto&) {
    show_window(w);
    return json(nullptr);
  });
  on_window(t, "hide", [](auto&, ShellWindow& w, auto&) {
    (void)release_keyboard_focus(w.window);
    gtk_widget_hide(GTK_WIDGET(w.window));
    return json(nullptr);
  });
  on_window(t, "close", [](ShellServices& s, ShellWindow& w, auto&) {
    s.windows.request_close(w);
    return json(nullptr);
  });
  on_window(t, "center", [](auto&, ShellWindow& w, auto&) {
    GdkRectangle work;
    gdk_monitor_get_workarea(monitor_of(w), &work);
    int width = 0, height = 0;
    gtk_window_get_size(w.window, &width, &height);
    gtk_window_move(w.window, work.x + (work.width - width) / 2, work.y + (work.height - height) / 2);
    return json(nullptr);
  });
  on_window(t, "set_focus", [](auto&, ShellWindow& w, auto&) {
    // The page takes the keys the window gets: a view hidden while the window was mapped (a
    // maximised reveal) or shown after it is not the window's focus child on its own.
    gtk_widget_grab_focus(GTK_WIDGET(w.view));
    gtk_window_present_with_time(w.window, GDK_CURRENT_TIME);
    return json(nullptr);
  });
  on_window(t, "maximize", [](auto&, ShellWindow& w, auto&) {
    note_maximize_request(w, true);
    gtk_window_maximize(w.window);
    return json(nullptr);
  });
  on_window(t, "unmaximize", [](auto&, ShellWindow& w, auto&) {
    note_maximize_request(w, false);
    gtk_window_unmaximize(w.window);
    return json(nullptr);
  });
  auto toggle = [](auto&, ShellWindow& w, auto&) {
    if (has_state(w, GDK_WINDOW_STATE_MAXIMIZED)) {
      note_maximize_request(w, false);
      gtk_window_unmaximize(w.window);
    } else if (w.options.maximizable) {
      note_maximize_request(w, true);
      gtk_window_maximize(w.window);
    }
    return json(nullptr);
  };
  on_window(t, "toggle_maximize", toggle);
  on_window(t, "internal_toggle_maximize", toggle);
  on_window(t, "minimize", [](auto&, ShellWindow& w, auto&) {
    gtk_window_iconify(w.window);
    return json(nullptr);
  });
  on_window(t, "unminimize", [](auto&, ShellWindow& w, auto&) {
    gtk_window_deiconify(w.window);
    return json(nullptr);
  });
  // The widget takes typing only while a card asks for it, and gives the
  // keyboard back afterwards (pin, Escape, close, hide).
  on_window(t, "take_keyboard_focus", [](auto&, ShellWindow& w, auto&) {
    if (auto error = take_keyboard_focus(w.window)) fail(*error);
    return json(nullptr);
  });
  on_window(t, "release_keyboard_focus", [](auto&, ShellWindow& w, auto&) {
    if (auto error = release_keyboard_focus(w.window)) fail(*error);
    return json(nullptr);
  });
  // Asked for by the page on a press of the primary button. The request comes after the press,
  // and a click's release may have come before it (at once from a quick hand, on a busy
  // machine or from xdotool): a move begun then waits for a release that never comes. The window
  // manager holds the pointer and the keyboard meanwhile: the window follows the pointer, its page
  // loses the focus and no key reaches it, and the next press only ends the move. So the move
  // begins only while the button is still down (the X server's state now, not the last event
  // read). A release after that reaches this window and GTK cancels the move with it.
  on_window(t, "start_dragging", [](auto&, ShellWindow& w, auto&) {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkDevice* pointer = gdk_seat_get_pointer(seat);
    GdkModifierType buttons{};
    gdk_device_get_state(pointer, gdk_screen_get_root_window(gtk_widget_get_screen(GTK_WIDGET(w.window))), nullptr,
                         &buttons);
    if ((buttons & GDK_BUTTON1_MASK) == 0) return json(nullptr);
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(w.window, 1, x, y, GDK_CURRENT_TIME);
    return json(nullptr);
  });
}

void add_setters(PluginTable& t) {
  auto logical = [](ShellWindow& w, Extent e) {
    int s = e.physical ? scale_of(w) : 1;
    return std::pair<int, int>(static_cast<int>(e.a / s), static_cast<int>(e.b / s));
  };
  on_window(t, "set_size", [logical](auto&, ShellWindow& w, const PluginCall& c) {
    auto [width, height] = logical(w, size_from_json(value_arg(c)));
    if (width <= 0 || height <= 0) fail("invalid size");
    // Kept as the window's size at once: a hidden window gets no configure
    // event, and set_resizable(false) pins the size held here.
    w.options.width = width;
    w.options.height = height;
    if (!w.options.resizable) gtk_widget_set_size_request(GTK_WIDGET(w.window), width, height);
    gtk_window_resize(w.window, width, height);
    return json(nullptr);
  });
  auto geometry_hint = [logical](GdkWindowHints hint) {
    return [logical, hint](auto&, ShellWindow& w, const PluginCall& c) {
      GdkGeometry g{};
      const json& v = value_arg(c);
      if (!v.is_null()) {
        auto [width, height] = logical(w, size_from_json(v));
        if (hint == GDK_HINT_MIN_SIZE)
          g.min_width = width, g.min_height = height;
        else
          g.max_width = width, g.max_height = height;
        gtk_window_set_geometry_hints(w.window, nullptr, &g, hint);
      } else {
        gtk_window_set_geometry_hints(w.window, nullptr, &g, GdkWindowHints(0));
      }
      return json(nullptr);
    };
  };
  on_window(t, "set_min_size", geometry_hint(GDK_HINT_MIN_SIZE));
  on_window(t, "set_max_size", geometry_hint(GDK_HINT_MAX_SIZE));
  on_window(t, "set_size_constraints", [](auto&, ShellWindow&, auto&) { return json(nullptr); });
  on_window(t, "set_position", [logical](auto&, ShellWindow& w, const PluginCall& c) {
    auto [x, y] = logical(w, position_from_json(value_arg(c)));
    gtk_window_move(w.window, x, y);
    return json(nullptr);
  });
  on_window(t, "set_resizable", [](auto&, ShellWindow& w, const PluginCall& c) {
    WindowRegistry::set_resizable(w, flag_value(c));
    return json(nullptr);
  });
  on_window(t, "set_maximizable", [](auto&, ShellWindow& w, const PluginCall& c) {
    w.options.maximizable = flag_value(c);
    return json(nullptr);
  });
  on_window(t, "set_minimizable", [](auto&, ShellWindow& w, const PluginCall& c) {
    w.options.minimizable = flag_value(c);
    return json(nullptr);
  });
  on_window(t, "set_closable", [](auto&, ShellWindow& w, const PluginCall& c) {
    w.options.closable = flag_value(c);
    gtk_window_set_deletable(w.window, w.options.closable);
    return json(nullptr);
  });
  on_window(t, "set_decorations", [](auto&, ShellWindow& w, const PluginCall& c) {
    w.options.decorations = flag_value(c);
    gtk_window_set_decorated(w.window, w.options.decorations);
    return json(nullptr);
  });
  // Painted without compositing, WebKitGTK lays each changed box of a
  // see-through page over its own copy of the view instead of replacing it:
  // a card that went stays readable under the next, a ticking figure's box
  // grows darker. A view of another size starts a fresh copy, painted whole
  // (renew_view_copy: a page drawn from the bottom, as the widget's is, stays
  // where it is) while the window keeps its size (WindowRegistry::set_resizable).
  // "top" (optional, logical pixels): the window's rows above what the page
  // draws, left out of the view so that each fresh copy paints only the rest;
  // "end" (optional): the same for the columns after what it draws (a page laid
  // out at its window's width, drawn from the start side).
  // "every" (optional, ms): a fresh copy on that beat from now on, 0 to stop
  // (the page draws its own beat's change in each: no call each time); a call
  // without it leaves the beat as it is, at the new cut. False when the views
  // paint composited, where every frame starts cleared.
  on_window(t, "repaint_whole", [](auto&, ShellWindow& w, const PluginCall& c) {
    if (!views_paint_without_compositing()) return json(false);
    const auto cut_of = [&](const char* key, int size) {
      auto it = c.args.find(key);
      return it != c.args.end() && it->is_number()
                 ? std::clamp(static_cast<int>(it->get<double>()), 0, std::max(0, size - 1))
                 : 0;
    };
    const RenewCut cut{cut_of("top", w.options.height), cut_of("end", w.options.width)};
    GtkWidget* view = GTK_WIDGET(w.view);
    if (auto it = c.args.find("every"); it != c.args.end() && it->is_number()) {
      // At most some twenty a second: a beat is a page's slow change, never its frames.
      const double every = it->get<double>();
      renew_view_copy_every(view, cut, every > 0 ? static_cast<int>(std::clamp(every, 50.0, 60000.0)) : 0);
    } else {
      set_renew_cut(view, cut);
    }
    renew_view_copy(view, cut);
    return json(true);
  });
  // The lit candle's swaying pictures drawn by the shell over the window (flame_overlay.h):
  // "pictures", "every" (ms) and "step" start it, replacing any earlier; "every": 0 alone ends it
  // and answers {"step": the step reached} (null when none ran). False when the views paint
  // composited: there the page's own steps are drawn as they are.
  on_window(t, "sway_flame", [](auto&, ShellWindow& w, const PluginCall& c) {
    if (!views_paint_without_compositing()) return json(false);
    GtkWidget* window = GTK_WIDGET(w.window);
    if (auto it = c.args.find("every"); it != c.args.end() && it->is_number() && it->get<double>() == 0) {
      const auto step = stop_sway(window);
      return step ? json{{"step", *step}} : json(nullptr);
    }
    try {
      start_sway(window, GTK_WIDGET(w.view), read_sway(c.args));
    } catch (const std::invalid_argument& e) {
      fail(std::string("sway_flame: ") + e.what());
    }
    return json(true);
  });
  on_window(t, "set_shadow", [](auto&, ShellWindow& w, const PluginCall& c) {
    w.options.shadow = flag_value(c);
    return json(nullptr);
  });
  on_window(t, "set_title", [](auto&, ShellWindow& w, const PluginCall& c) {
    gtk_window_set_title(w.window, text_arg(c, "value").c_str());
    return json(nullptr);
  });
  on_window(t, "set_title_bar_style", [](auto&, ShellWindow&, auto&) { return json(nullptr); });
  on_window(t, "set_theme", [](auto&, ShellWindow&, const PluginCall& c) {
    const json& v = value_arg(c);
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", v == "dark" ? TRUE : FALSE, nullptr);
    return json(nullptr);
  });
  on_window(t, "set_background_color", [](ShellServices& s, ShellWindow& w, const PluginCall& c) {
    const json& v = value_arg(c);
    if (v.is_null()) {
      w.background = {1, 1, 1, 1};
    } else if (v.is_array() && v.size() >= 3) {
      for (size_t i = 0; i < 4; ++i) {
        double channel = i < v.size() && v[i].is_number() ? v[i].get<double>() : 255.0;
        w.background[i] = std::clamp(channel, 0.0, 255.0) / 255.0;
      }
    } else {
      fail("invalid args `value` for command `set_background_color`: expected [r, g, b, a]");
    }
    s.windows.apply_background(w);
    return json(nullptr);
  });
  on_window(t, "set_fullscreen", [](auto&, ShellWindow& w, const PluginCall& c) {
    if (flag_value(c))
      gtk_window_fullscreen(w.window);
    else
      gtk_window_unfullscreen(w.window);
    return json(nullptr);
  });
  // "regions" (optional, device pixels of the window): the shapes that still take the pointer
  // while the window ignores it; without it the shapes given last stay.
  on_window(t, "set_ignore_cursor_events", [](ShellServices& s, ShellWindow& w, const PluginCall& c) {
    bool ignore = flag_value(c);
    if (auto it = c.args.find("regions"); it != c.args.end()) {
      if (!it->is_array()) fail("invalid args `regions` for command `set_ignore_cursor_events`: expected a list");
      s.windows.set_pointer_shapes(w, window_shapes(*it, scale_of(w)));
    }
    s.windows.set_ignore_cursor_events(w, ignore);
    return json(nullptr);
  });
}

}  // namespace

void add_window_plugin(PluginTable& table) {
  add_state_queries(table);
  add_actions(table);
  add_setters(table);
}

}  // namespace vantory::shell
