// The shell's sway over a real window on a real X server: each step drawn over what the window
// draws, the next step on the window's beat, and the beat going on once the window is shown
// again after it was hidden.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "shell/flame_overlay.h"
#include "support/desktop_services.h"
#include "support/png_data_url.h"

namespace vantory::shell {
namespace {

using nlohmann::json;

// Which of the two poses the window shows now: 0 (left), 1 (right), -1 neither or both.
int sway_pose_shown(GtkWidget* window) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
  cairo_t* cr = cairo_create(s);
  gtk_widget_draw(window, cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  auto alpha = [&](int x, int y) {
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] >> 24;
  };
  const bool left = alpha(15, 12) == 255;
  const bool right = alpha(45, 12) == 255;
  cairo_surface_destroy(s);
  return left == right ? -1 : (left ? 0 : 1);
}

// Runs the main loop until `done` holds (a failure after 30 s of nothing).
bool sway_run_until(const std::function<bool()>& done) {
  // Something to wake the loop even if nothing else is due: the check runs however the loop fares.
  const guint wake = g_timeout_add(
      20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool held = done();
  while (!held && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    held = done();
  }
  g_source_remove(wake);
  return held;
}

TEST(FlameOverlayOnX11, StepsOnItsBeatOverTheWindowAndGoesOnOnceShownAgain) {
  test::XvfbServer x;
  setenv("DISPLAY", x.display().c_str(), 1);
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_set_default_size(GTK_WINDOW(window), 64, 48);
  gtk_widget_set_app_paintable(window, TRUE);
  gtk_widget_show(window);
  const json ask = {
      {"pictures",
       json::array({{{"png", vantory::test::half_opaque_png_url(20, 40)},
                     {"width", 10},
                     {"height", 20},
                     {"opacity", 1},
                     {"poses", json::array({json::array({1, 0, 0, 1, 10, 10}), json::array({1, 0, 0, 1, 40, 10})})}}})},
      {"every", 50},
      {"step", 0}};
  start_sway(window, nullptr, read_sway(ask));
  EXPECT_EQ(sway_pose_shown(window), 0) << "the first step, with the window's next drawing";
  EXPECT_TRUE(sway_run_until([&] { return sway_pose_shown(window) == 1; })) << "the next step on the beat";
  EXPECT_TRUE(sway_run_until([&] { return sway_pose_shown(window) == 0; })) << "and round again";
  gtk_widget_hide(window);
  gtk_widget_show(window);
  const int before = sway_pose_shown(window);
  EXPECT_NE(before, -1);
  EXPECT_TRUE(sway_run_until([&] { return sway_pose_shown(window) == 1 - before; }))
      << "the beat goes on once shown again";
  const auto reached = stop_sway(window);
  ASSERT_TRUE(reached.has_value());
  EXPECT_GE(*reached, 3u);
  EXPECT_EQ(sway_pose_shown(window), -1) << "nothing drawn over the window once ended";
  EXPECT_FALSE(stop_sway(window).has_value());
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace vantory::shell
