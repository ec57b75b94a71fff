#include "shell/flame_overlay.h"

#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantory::shell {
namespace {

using nlohmann::json;

constexpr std::string_view kSwayPngUrl = "data:image/png;base64,";
constexpr std::size_t kSwayMaxPictures = 4;
constexpr std::size_t kSwayMaxPoses = 64;
constexpr std::size_t kSwayMaxUrl = 1 << 20;
constexpr double kSwayMaxSide = 512;  // logical pixels of a picture's box
constexpr int kSwayMaxImageSide = 2048;
constexpr const char* kSwayState = "vantory-sway";
constexpr const char* kSwayWatched = "vantory-sway-watched";

[[noreturn]] void sway_bad(const std::string& what) { throw std::invalid_argument(what); }

double sway_number(const json& o, const char* key, double low, double high) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number()) sway_bad(std::string("\"") + key + "\" must be a number");
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < low || v > high) sway_bad(std::string("\"") + key + "\" is out of bounds");
  return v;
}

struct SwayBytes {
  const guchar* data;
  gsize size;
  gsize at = 0;
};

cairo_status_t sway_read_bytes(void* closure, unsigned char* out, unsigned int length) {
  auto* b = static_cast<SwayBytes*>(closure);
  if (b->size - b->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, b->data + b->at, length);
  b->at += length;
  return CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<cairo_surface_t> sway_png(const json& url) {
  if (!url.is_string()) sway_bad("\"png\" must be a text");
  const auto& text = url.get_ref<const std::string&>();
  if (text.size() > kSwayMaxUrl) sway_bad("\"png\" is too long");
  if (text.compare(0, kSwayPngUrl.size(), kSwayPngUrl) != 0) sway_bad("\"png\" must be a data: URL of a PNG");
  const std::string body = text.substr(kSwayPngUrl.size());
  const bool base64 = !body.empty() && std::all_of(body.begin(), body.end(), [](char c) {
    return g_ascii_isalnum(c) || c == '+' || c == '/' || c == '=';
  });
  if (!base64) sway_bad("\"png\" must be base64");
  gsize size = 0;
  guchar* data = g_base64_decode(body.c_str(), &size);
  SwayBytes bytes{data, size};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(sway_read_bytes, &bytes);
  g_free(data);
  std::shared_ptr<cairo_surface_t> image(surface, cairo_surface_destroy);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) sway_bad("\"png\" is not a PNG picture");
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  if (w <= 0 || h <= 0 || w > kSwayMaxImageSide || h > kSwayMaxImageSide)
    sway_bad("\"png\" has no size or is too large");
  return image;
}

std::array<double, 6> sway_pose(const json& p) {
  if (!p.is_array() || p.size() != 6) sway_bad("each pose must be six numbers");
  std::array<double, 6> m{};
  for (std::size_t i = 0; i < 6; ++i) {
    if (!p[i].is_number()) sway_bad("each pose must be six numbers");
    m[i] = p[i].get<double>();
    // A pose keeps the picture near the window: a turn and a stretch, never a throw far away.
    if (!std::isfinite(m[i]) || std::abs(m[i]) > (i < 4 ? 8.0 : 16384.0)) sway_bad("a pose is out of bounds");
  }
  return m;
}

cairo_matrix_t sway_matrix(const std::array<double, 6>& m) {
  cairo_matrix_t out;
  cairo_matrix_init(&out, m[0], m[1], m[2], m[3], m[4], m[5]);
  return out;
}

const std::array<double, 6>& sway_pose_at(const SwayPicture& p, std::size_t step) {
  return p.poses[step % p.poses.size()];
}

// What runs over one window.
struct SwayState {
  GtkWidget* window = nullptr;
  GtkWidget* view = nullptr;  // the page's view, when the window shows one
  Sway sway;
  guint timer = 0;
  ~SwayState() {
    if (timer) g_source_remove(timer);
  }
};

SwayState* sway_state_of(GtkWidget* window) {
  return static_cast<SwayState*>(g_object_get_data(G_OBJECT(window), kSwayState));
}

void sway_queue_area(GtkWidget* window, const GdkRectangle& r) {
  if (r.width > 0 && r.height > 0) gtk_widget_queue_draw_area(window, r.x, r.y, r.width, r.height);
}

gboolean on_sway_step(gpointer data) {
  auto* s = static_cast<SwayState*>(data);
  sway_queue_area(s->window, sway_area(s->sway.pictures, s->sway.step));
  ++s->sway.step;
  sway_queue_area(s->window, sway_area(s->sway.pictures, s->sway.step));
  return G_SOURCE_CONTINUE;
}

gboolean on_sway_draw(GtkWidget* window, cairo_t* cr, gpointer) {
  if (SwayState* s = sway_state_of(window)) paint_sway(cr, s->sway.pictures, s->sway.step);
  return FALSE;
}

// The window drawn again where the sway's last steps lie outside the page's view (its margins:
// the rows above it and the columns after it, see fresh_copy.h). There nothing else ever draws
// the window again, so a sway that ended or moved on would leave its flame there: a widget moved
// to the left edge leaves out the columns where its candle stood at the right. Over the view the
// page draws its own pictures again, and that change is drawn.
void draw_away_outside_view(const SwayState& s) {
  if (!gtk_widget_get_realized(s.window)) return;
  const std::size_t step = s.sway.step;
  cairo_region_t* left = cairo_region_create();
  for (std::size_t at : {step == 0 ? step : step - 1, step}) {
    const GdkRectangle r = sway_area(s.sway.pictures, at);
    if (r.width > 0 && r.height > 0) cairo_region_union_rectangle(left, &r);
  }
  if (s.view && gtk_widget_get_parent(s.view) == s.window) {
    const int width = gtk_widget_get_allocated_width(s.window);
    const int height = gtk_widget_get_allocated_height(s.window);
    const bool rtl = gtk_widget_get_direction(s.view) == GTK_TEXT_DIR_RTL;
    const int start = gtk_widget_get_margin_start(s.view);
    const int end = gtk_widget_get_margin_end(s.view);
    const int top = gtk_widget_get_margin_top(s.view);
    const int bottom = gtk_widget_get_margin_bottom(s.view);
    const cairo_rectangle_int_t covered{rtl ? end : start, top, width - start - end, height - top - bottom};
    if (covered.width > 0 && covered.height > 0) cairo_region_subtract_rectangle(left, &covered);
  }
  if (!cairo_region_is_empty(left)) gtk_widget_queue_draw_region(s.window, left);
  cairo_region_destroy(left);
}

// Ends the window's sway; `draw_away`: what it drew outside the view is drawn away (not while
// the window goes).
void end_sway_of(GtkWidget* window, bool draw_away = true) {
  if (SwayState* s = sway_state_of(window); s && draw_away) draw_away_outside_view(*s);
  g_object_set_data(G_OBJECT(window), kSwayState, nullptr);
}

}  // namespace

Sway read_sway(const json& args) {
  if (!args.is_object()) sway_bad("the sway must be an object");
  auto it = args.find("pictures");
  if (it == args.end() || !it->is_array() || it->empty() || it->size() > kSwayMaxPictures)
    sway_bad("\"pictures\" must hold one to four pictures");
  Sway sway;
  for (const json& p : *it) {
    if (!p.is_object()) sway_bad("each picture must be an object");
    SwayPicture picture;
    picture.width = sway_number(p, "width", 0.5, kSwayMaxSide);
    picture.height = sway_number(p, "height", 0.5, kSwayMaxSide);
    picture.opacity = sway_number(p, "opacity", 0, 1);
    auto poses = p.find("poses");
    if (poses == p.end() || !poses->is_array() || poses->empty() || poses->size() > kSwayMaxPoses)
      sway_bad("\"poses\" must hold one to sixty-four poses");
    for (const json& pose : *poses) picture.poses.push_back(sway_pose(pose));
    auto png = p.find("png");
    if (png == p.end()) sway_bad("each picture needs its \"png\"");
    picture.image = sway_png(*png);
    sway.pictures.push_back(std::move(picture));
  }
  sway.every_ms = static_cast<int>(sway_number(args, "every", 50, 60000));
  sway.step = static_cast<std::size_t>(sway_number(args, "step", 0, 1e9));
  return sway;
}

void paint_sway(cairo_t* cr, const std::vector<SwayPicture>& pictures, std::size_t step) {
  for (const SwayPicture& p : pictures) {
    const double iw = cairo_image_surface_get_width(p.image.get());
    const double ih = cairo_image_surface_get_height(p.image.get());
    cairo_save(cr);
    const cairo_matrix_t m = sway_matrix(sway_pose_at(p, step));
    cairo_transform(cr, &m);
    cairo_scale(cr, p.width / iw, p.height / ih);
    cairo_set_source_surface(cr, p.image.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, iw, ih);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, p.opacity);
    cairo_restore(cr);
  }
}

GdkRectangle sway_area(const std::vector<SwayPicture>& pictures, std::size_t step) {
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (const SwayPicture& p : pictures) {
    const cairo_matrix_t m = sway_matrix(sway_pose_at(p, step));
    for (auto [cx, cy] : {std::pair{0.0, 0.0}, {p.width, 0.0}, {0.0, p.height}, {p.width, p.height}}) {
      cairo_matrix_transform_point(&m, &cx, &cy);
      x0 = std::min(x0, cx);
      y0 = std::min(y0, cy);
      x1 = std::max(x1, cx);
      y1 = std::max(y1, cy);
    }
  }
  if (x0 > x1) return {0, 0, 0, 0};
  // A pixel more on each side: the smoothing of an edge reaches into the next pixel.
  const int left = static_cast<int>(std::floor(x0)) - 1;
  const int top = static_cast<int>(std::floor(y0)) - 1;
  return {left, top, static_cast<int>(std::ceil(x1)) + 1 - left, static_cast<int>(std::ceil(y1)) + 1 - top};
}

void start_sway(GtkWidget* window, GtkWidget* view, Sway sway) {
  if (!g_object_get_data(G_OBJECT(window), kSwayWatched)) {
    g_object_set_data(G_OBJECT(window), kSwayWatched, GINT_TO_POINTER(1));
    // After the view and everything else in the window: the pictures lie over the page.
    g_signal_connect_after(window, "draw", G_CALLBACK(on_sway_draw), nullptr);
    // Hidden, the window keeps its pictures without a beat; shown again, it steps on.
    g_signal_connect(window, "unmap", G_CALLBACK(+[](GtkWidget* w, gpointer) {
                       if (SwayState* s = sway_state_of(w); s && s->timer) {
                         g_source_remove(s->timer);
                         s->timer = 0;
                       }
                     }),
                     nullptr);
    g_signal_connect(window, "map", G_CALLBACK(+[](GtkWidget* w, gpointer) {
                       if (SwayState* s = sway_state_of(w); s && !s->timer)
                         s->timer = g_timeout_add(static_cast<guint>(s->sway.every_ms), on_sway_step, s);
                     }),
                     nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget* w, gpointer) { end_sway_of(w, false); }), nullptr);
    // A page loaded anew has its own pictures, if any: it asks again.
    if (view)
      g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer w) {
                         if (event == WEBKIT_LOAD_STARTED) end_sway_of(GTK_WIDGET(w));
                       }),
                       window);
  }
  // An earlier sway's pictures lay elsewhere: what it drew outside the view is drawn away.
  if (SwayState* earlier = sway_state_of(window)) draw_away_outside_view(*earlier);
  auto* s = new SwayState{window, view, std::move(sway)};
  // The first step is drawn with the window's next drawing: the page's own change (its pictures
  // hidden) is drawn then too, so the two never show apart.
  s->timer = g_timeout_add(static_cast<guint>(s->sway.every_ms), on_sway_step, s);
  g_object_set_data_full(G_OBJECT(window), kSwayState, s, [](gpointer p) { delete static_cast<SwayState*>(p); });
}

std::optional<std::size_t> stop_sway(GtkWidget* window) {
  SwayState* s = sway_state_of(window);
  if (!s) return std::nullopt;
  const std::size_t step = s->sway.step;
  end_sway_of(window);
  return step;
}

}  // namespace vantory::shell
