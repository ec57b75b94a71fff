// The floor the desktop benchmarks are read against: the least a GTK 3 window with one
// WebKitGTK view costs here, painting as the app paints (no compositing), doing one thing:
//   hidden  a blank view in a window never shown
//   static  a shown page that never changes
//   text    a shown page whose one text node changes each second
//   sway    the text, and an image swaying 2.5 times a second (a step every 400 ms, as the
//           widget's candle sways)
// Run: vantory_webkit_floor MODE (under X; the benchmark reads its CPU from /proc).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char *kStatic = R"(<!doctype html><html><body style="margin:0;font:16px sans-serif;background:#f6f1ea">
<main style="padding:24px"><h1>A page at rest</h1><p>Nothing here changes.</p></main></body></html>)";

constexpr const char *kText = R"(<!doctype html><html><body style="margin:0;font:16px sans-serif;background:#f6f1ea">
<main style="padding:24px"><h1>One text a second</h1><p id="t">0</p></main>
<script>let n = 0; setInterval(() => { document.getElementById('t').firstChild.data = String(++n); }, 1000);</script>
</body></html>)";

constexpr const char *kSway = R"(<!doctype html><html><body style="margin:0;font:16px sans-serif;background:#f6f1ea">
<main style="padding:24px"><div id="f" style="width:24px;height:36px;border-radius:50% 50% 40% 40%;background:#e8a33d"></div>
<p id="t">0</p></main>
<script>let n = 0, s = 0; const f = document.getElementById('f');
setInterval(() => { document.getElementById('t').firstChild.data = String(++n); }, 1000);
setInterval(() => { f.style.transform = `rotate(${(s ^= 1) ? 4 : -4}deg)`; }, 400);</script>
</body></html>)";

}  // namespace

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  const char *page = mode == "hidden"   ? "<!doctype html><html><body></body></html>"
                     : mode == "static" ? kStatic
                     : mode == "text"   ? kText
                     : mode == "sway"   ? kSway
                                        : nullptr;
  if (page == nullptr) {
    std::fprintf(stderr, "usage: %s hidden|static|text|sway\n", argv[0]);
    return 2;
  }
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1920, 1061);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget *view = webkit_web_view_new();
  WebKitSettings *settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, "about:blank");
  if (mode == "hidden") {
    gtk_widget_realize(window);
    gtk_widget_show(view);
  } else {
    gtk_widget_show_all(window);
  }
  std::puts("ready");
  std::fflush(stdout);
  gtk_main();
  return 0;
}
