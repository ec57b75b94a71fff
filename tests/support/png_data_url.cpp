/*
 * Paints the upper half of a transparent cairo image opaque red, encodes it as PNG in memory and
 * returns it as a base64 data: URL.
 */
#include "support/png_data_url.h"

#include <cairo.h>
#include <glib.h>

namespace vantory::test {

std::string half_opaque_png_url(int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 1, 0, 0, 1);
  // Dividing by 2.0 keeps the fraction: with h = 3 the edge falls at 1.5, inside the middle row.
  cairo_rectangle(cr, 0, 0, w, h / 2.0);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::string bytes;
  cairo_surface_write_to_png_stream(
      s,
      [](void* out, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(s);
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string url = std::string("data:image/png;base64,") + text;
  g_free(text);
  return url;
}

}  // namespace vantory::test
