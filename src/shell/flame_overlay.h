#pragma once
// The lit candle's swaying pictures (its flame and wick), drawn by the shell over a see-through
// window that paints without compositing. WebKit lays each change of such a page over its copy
// of the view, so a step the page drew itself left the earlier poses under the new one unless the
// view took a fresh copy each step (a resize of the view, most of the widget's cost while lit).
// Here the page hands over the pictures, already drawn at their shown size, with the pose of each
// step, and keeps them hidden; the shell draws the step on its own beat over the window, and only
// the pictures' area is drawn again each step.
#include <gtk/gtk.h>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace vantory::shell {

// One picture: a PNG drawn into the box (0, 0, width, height) (logical pixels), carried into the
// window by the pose of each step (cairo's matrix: xx, yx, xy, yy, x0, y0), with its opacity.
struct SwayPicture {
  std::shared_ptr<cairo_surface_t> image;
  double width = 0;
  double height = 0;
  double opacity = 1;
  std::vector<std::array<double, 6>> poses;
};

struct Sway {
  std::vector<SwayPicture> pictures;  // drawn in this order, each over the one before
  int every_ms = 0;                   // the beat
  std::size_t step = 0;               // the step drawn first
};

// The page's ask: {"pictures": [{"png": "data:image/png;base64,…", "width", "height",
// "opacity", "poses": [[xx, yx, xy, yy, x0, y0], …]}, …], "every": ms, "step": n}. Throws
// std::invalid_argument with the reason when anything in it is missing or out of bounds.
Sway read_sway(const nlohmann::json& args);

// Draws the pictures' step `step` (each picture's poses repeat) onto `cr`, in window pixels.
void paint_sway(cairo_t* cr, const std::vector<SwayPicture>& pictures, std::size_t step);

// The whole pixels of the window that step draws into (empty when there is nothing to draw).
GdkRectangle sway_area(const std::vector<SwayPicture>& pictures, std::size_t step);

// Draws `sway` over `window` from its next drawing on, a step every `every_ms` while the window
// is shown, replacing any earlier sway. It ends with the window and when `view` (if any) loads a
// page.
void start_sway(GtkWidget* window, GtkWidget* view, Sway sway);

// Ends the sway over `window`: the step it had reached, or nothing when none ran. Over the view
// the window is not drawn again for it: the page shows its own pictures again, and that change is
// drawn. Where its last step lies outside the view (the view's margins), nothing else would draw
// the window again: there it is drawn away. The same holds for a sway another one replaces.
std::optional<std::size_t> stop_sway(GtkWidget* window);

}  // namespace vantory::shell
