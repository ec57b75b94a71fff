// The lit candle's swaying pictures as the shell draws them: the page's ask read (bad asks
// refused with their reason), each step drawn alone on a cleared window (never over the earlier
// pose), and the area each step is drawn again in covering every pixel it draws.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "shell/flame_overlay.h"
#include "support/png_data_url.h"

namespace vantory::shell {
namespace {

using nlohmann::json;

// The six numbers are in cairo's matrix order: the first four are the identity here, so the
// picture keeps its size and direction, and the last two move it.
json translate(double x, double y) { return json::array({1, 0, 0, 1, x, y}); }

// A 10 x 20 picture at (10, 10) on step 0 and (40, 10) on step 1, drawn at twice its size.
json two_poses() {
  return {{"pictures", json::array({{{"png", vantory::test::half_opaque_png_url(20, 40)},
                                     {"width", 10},
                                     {"height", 20},
                                     {"opacity", 1},
                                     {"poses", json::array({translate(10, 10), translate(40, 10)})}}})},
          {"every", 400},
          {"step", 0}};
}

// A 64 by 48 image stands in for the window. It is kept between calls to draw, so a pose left over
// from an earlier step would show up in the pixels.
struct Canvas {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
  ~Canvas() { cairo_surface_destroy(surface); }
  void draw(const Sway& sway, std::size_t step) {
    cairo_t* cr = cairo_create(surface);
    // Clearing wipes the previous step to full transparency. The context is then replaced, so that
    // painting starts with the default operator and not with CLEAR, which would erase instead of
    // draw.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    cr = cairo_create(surface);
    paint_sway(cr, sway.pictures, step);
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface must be flushed before its pixels are read
    // directly.
    cairo_surface_flush(surface);
  }
  // The alpha of one pixel, 0..255.
  int alpha(int x, int y) const {
    // Rows are stride bytes apart, so y is multiplied by the stride and not by the width. In
    // ARGB32 each pixel is a native 32-bit value with alpha in its top eight bits.
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x] >> 24;
  }
};

// On step 0 the picture covers x 10 to 20 and y 10 to 30, with its opaque half at y 10 to 20. So
// (15, 12) is solid, (15, 25) is clear, and (45, 12) belongs to the pose of step 1. Step 2 wraps
// round to the first pose, as 2 modulo 2 is 0.
TEST(FlameOverlay, EachStepIsDrawnAloneAtItsPose) {
  const Sway sway = read_sway(two_poses());
  EXPECT_EQ(sway.every_ms, 400);
  Canvas canvas;
  canvas.draw(sway, 0);
  EXPECT_EQ(canvas.alpha(15, 12), 255) << "the picture's opaque half at its first pose";
  EXPECT_EQ(canvas.alpha(15, 25), 0) << "its see-through half";
  EXPECT_EQ(canvas.alpha(45, 12), 0) << "nothing at the second pose yet";
  canvas.draw(sway, 1);
  EXPECT_EQ(canvas.alpha(45, 12), 255);
  EXPECT_EQ(canvas.alpha(15, 12), 0) << "the first pose is gone once the second is drawn";
  canvas.draw(sway, 2);
  EXPECT_EQ(canvas.alpha(15, 12), 255) << "the poses repeat";
}

TEST(FlameOverlay, OpacityAndTurnAreThePages) {
  json ask = two_poses();
  ask["pictures"][0]["opacity"] = 0.6;
  // A quarter turn about the picture's box corner, then moved to (40, 10): the 10 x 20 box lies
  // from x 20 to 40, its opaque half (the box's top) on the right, x 30..40.
  ask["pictures"][0]["poses"] = json::array({json::array({0, 1, -1, 0, 40, 10})});
  Canvas canvas;
  canvas.draw(read_sway(ask), 0);
  // An opacity of 0.6 on an opaque pixel is 0.6 * 255 = 153; one unit either way allows for
  // rounding.
  EXPECT_NEAR(canvas.alpha(35, 15), 153, 1);
  EXPECT_EQ(canvas.alpha(25, 15), 0);
  EXPECT_EQ(canvas.alpha(15, 15), 0);
}

TEST(FlameOverlay, TheStepsAreaHoldsEveryPixelItDraws) {
  json ask = two_poses();
  // A turn of about three degrees and a fractional position put the edges between pixels. Their
  // smoothed rims reach into neighbouring pixels, so the area must be rounded outwards to hold
  // them.
  ask["pictures"][0]["poses"] = json::array({json::array({0.998, 0.052, -0.052, 0.998, 20.3, 6.7}), translate(10, 10)});
  const Sway sway = read_sway(ask);
  for (std::size_t step = 0; step < 2; ++step) {
    Canvas canvas;
    canvas.draw(sway, step);
    const GdkRectangle a = sway_area(sway.pictures, step);
    int drawn = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        // Any alpha above zero counts as drawn, so even the faintest rim pixel has to lie inside
        // the area.
        if (canvas.alpha(x, y) == 0) continue;
        ++drawn;
        EXPECT_TRUE(x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height)
            << "step " << step << " drew (" << x << ", " << y << ") outside its area";
      }
    // Guards against passing on an empty picture; the untilted opaque half alone is 10 by 10, or
    // 100 pixels.
    EXPECT_GT(drawn, 50) << "step " << step;
  }
}

TEST(FlameOverlay, BadAsksAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    json ask;
    const char* reason;
  };
  // Starts from a valid ask and replaces one field of its only picture, so that field is the only
  // reason for a refusal.
  auto with = [](const char* key, json value) {
    json a = two_poses();
    a["pictures"][0][key] = std::move(value);
    return a;
  };
  json no_pictures = two_poses();
  no_pictures["pictures"] = json::array();
  json slow = two_poses();
  slow["every"] = 10;
  json five = two_poses();
  // Four copies join the one already there, which makes five, one more than the limit.
  for (int i = 0; i < 4; ++i) five["pictures"].push_back(five["pictures"][0]);
  const Case cases[] = {
      {"no pictures", no_pictures, "one to four"},
      {"five pictures", five, "one to four"},
      {"a beat faster than 50 ms", slow, "\"every\""},
      {"not a data: URL", with("png", "/Candles/fire.svg"), "data: URL"},
      {"an SVG in a data: URL", with("png", "data:image/svg+xml;base64,PHN2Zy8+"), "data: URL"},
      {"not base64", with("png", "data:image/png;base64,<svg>"), "base64"},
      {"base64 of no PNG", with("png", "data:image/png;base64,aGVsbG8="), "not a PNG"},
      {"a pose of five numbers", with("poses", json::array({json::array({1, 0, 0, 1, 0})})), "six numbers"},
      {"a pose far away", with("poses", json::array({translate(1e9, 0)})), "out of bounds"},
      {"a pose that blows it up", with("poses", json::array({json::array({100, 0, 0, 100, 0, 0})})), "out of bounds"},
      {"no poses", with("poses", json::array()), "\"poses\""},
      {"no width", with("width", "ten"), "\"width\""},
      {"an opacity over one", with("opacity", 1.5), "\"opacity\""},
  };
  // Only std::invalid_argument is accepted; any other exception leaves the loop and fails the
  // test. A fragment of the message is compared, so its wording may change around the named field.
  for (const Case& c : cases) {
    try {
      read_sway(c.ask);
      // Reached only when the ask was accepted, which is itself the failure.
      ADD_FAILURE() << c.what << ": read";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace vantory::shell
