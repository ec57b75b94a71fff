/*
 * Pins down error texts, the conversion of foreign exceptions into AppError, the range rule for
 * text scaling and the way pointer reports change the widget state. The cases use an in-memory
 * database, a path that does not exist and computed time points, so they need no prepared files
 * and no waiting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/app_error.h"
#include "app/widget_pointer_state.h"
#include "platform/text_scale.h"
#include "store/db.h"

namespace vantory {
namespace {

TEST(AppError, Texts) {
  EXPECT_EQ(AppError::internal("Root database not initialized").text(),
            "Internal error: Root database not initialized");
  // An empty detail still leaves the prefix with its trailing blank.
  EXPECT_EQ(AppError::not_found("").text(), "Not found: ");
  EXPECT_EQ(AppError::validation("v").text(), "Validation error: v");
  EXPECT_EQ(AppError::database("d").text(), "Database error: d");
  EXPECT_EQ(AppError::io("i").text(), "IO error: i");
  EXPECT_EQ(AppError::serialization("s").text(), "Serialization error: s");
  // 2 is ENOENT, so the expected text is the system's own message for it followed by the number.
  EXPECT_EQ(AppError::from_errno(2).text(), "IO error: No such file or directory (os error 2)");
}

TEST(AppError, LowerLayerErrorsConvert) {
  auto conn = db::Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  try {
    // WHERE 0 yields no row, which has to surface as an error and not as the value 0.
    conn.query_int64("SELECT 1 WHERE 0");
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.text(), "Database error: Query returned no rows");
  }
  // Starts as an internal error, so the checks below can pass only if the conversion replaced it.
  AppError out = AppError::internal("");
  try {
    auto parsed = nlohmann::json::parse("{");
    (void)parsed;
  } catch (...) {
    // The function is not handed the exception, so it has to be called inside the handler, while
    // that exception is still the current one.
    ASSERT_TRUE(current_exception_as_app_error(out));
  }
  EXPECT_EQ(out.kind(), AppError::Kind::Serialization);
  try {
    // The missing path makes the library throw, and the converted text must equal the one
    // from_errno(2) gives.
    auto size = std::filesystem::file_size("/nonexistent/vantory");
    (void)size;
  } catch (...) {
    ASSERT_TRUE(current_exception_as_app_error(out));
  }
  EXPECT_EQ(out.text(), "IO error: No such file or directory (os error 2)");
}

TEST(TextScale, RangeRule) {
  // 99 and 226 lie just outside the accepted 100 to 225 and fall back to 1.0, not to the nearer
  // bound; a missing percentage does the same.
  struct Case {
    std::optional<long long> percent;
    double expected;
  } cases[] = {{99, 1.0}, {226, 1.0}, {100, 1.0}, {125, 1.25}, {225, 2.25}, {std::nullopt, 1.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(platform::text_scale_from_percent(c.percent), c.expected);
}

TEST(WidgetPointer, Reports) {
  using clock = std::chrono::steady_clock;
  // Each scenario has its own state object, so the times of one cannot affect the next.
  WidgetPointerState s;
  auto t0 = clock::now(), t1 = t0 + std::chrono::seconds(1), t2 = t1 + std::chrono::seconds(1);
  s.report(true, false, t0);
  s.report(true, false, t1);
  EXPECT_EQ(s.snapshot().inside_changed_at, t0);  // only the first report moves it
  EXPECT_FALSE(s.snapshot().last_pressed_at);

  WidgetPointerState off;
  off.report(false, true, t0);  // flag false, press: on, change time untouched
  EXPECT_TRUE(off.snapshot().inside);
  EXPECT_FALSE(off.snapshot().inside_changed_at);
  EXPECT_EQ(off.snapshot().last_pressed_at, t0);

  WidgetPointerState on;
  on.report(true, false, t0);
  on.report(false, true, t2);  // clears (moving the time), then the press sets it again
  EXPECT_TRUE(on.snapshot().inside);
  EXPECT_EQ(on.snapshot().inside_changed_at, t2);
}

}  // namespace
}  // namespace vantory
