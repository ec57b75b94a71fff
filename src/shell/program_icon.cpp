/*
 * Draws the icon with cairo into an in-memory surface and hands it out as a pixbuf or as a PNG on
 * disk. The writer asks the drawing function for 64 pixels, and a checked step that fails ends in
 * nullptr or nullopt.
 */
#include "shell/program_icon.h"

#include <cairo.h>
#include <gdk/gdk.h>

namespace vantory::shell {

GdkPixbuf* make_program_icon(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_t* cr = cairo_create(surface);
  double s = size, r = s * 0.22;
  // A rounded square in the brand's indigo with a white "V".
  cairo_new_sub_path(cr);
  // Cairo's y axis points down, so growing angles run clockwise: top right, bottom right, bottom
  // left, top left. Each arc is joined to the previous one by a straight edge.
  cairo_arc(cr, s - r, r, r, -G_PI / 2, 0);
  cairo_arc(cr, s - r, s - r, r, 0, G_PI / 2);
  cairo_arc(cr, r, s - r, r, G_PI / 2, G_PI);
  cairo_arc(cr, r, r, r, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.31, 0.27, 0.90);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, s * 0.12);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, s * 0.28, s * 0.28);
  cairo_line_to(cr, s * 0.5, s * 0.74);
  cairo_line_to(cr, s * 0.72, s * 0.28);
  cairo_stroke(cr);
  cairo_destroy(cr);
  // The pixbuf gets its own copy of the pixels, so the surface can be destroyed; the caller owns
  // the reference.
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, size, size);
  cairo_surface_destroy(surface);
  return pixbuf;
}

std::optional<std::filesystem::path> write_program_icon(const std::filesystem::path& folder, const char* name) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return std::nullopt;
  GdkPixbuf* icon = make_program_icon(64);
  if (!icon) return std::nullopt;
  std::filesystem::path file = folder / (std::string(name) + ".png");
  bool ok = gdk_pixbuf_save(icon, file.c_str(), "png", nullptr, nullptr);
  g_object_unref(icon);
  if (!ok) return std::nullopt;
  return file;
}

}  // namespace vantory::shell
