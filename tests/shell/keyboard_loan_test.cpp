// The keyboard loan of the widget window, and the device-pixel conversions.
#include <gtest/gtest.h>

#include "shell/keyboard_loan.h"
#include "shell/pixel_units.h"

namespace vantory::shell {
namespace {

TEST(KeyboardLoan, GivesTheFocusBackToTheWindowThatHadIt) {
  // Each call is made in an order that matters: give_back before any take must be harmless, and
  // the second take arrives while window 100 already holds the focus. If that take replaced the
  // lender, give_back(100) would answer 100 instead of 7 and the focus would never leave.
  KeyboardLoan loan;
  EXPECT_EQ(loan.give_back(7), std::nullopt) << "nothing lent";
  loan.take(100, 7);
  loan.take(100, 100);  // a second take while lent keeps the first lender
  EXPECT_TRUE(loan.lent());
  EXPECT_EQ(loan.give_back(100), std::optional<uint64_t>(7));
  EXPECT_FALSE(loan.lent());
  EXPECT_EQ(loan.give_back(100), std::nullopt) << "given back once";
}

TEST(KeyboardLoan, LeavesTheFocusAloneWhenTheUserMovedIt) {
  KeyboardLoan loan;
  loan.take(100, 7);
  EXPECT_EQ(loan.give_back(9), std::nullopt) << "a click elsewhere already took the focus";
  // This take also shows that the refused give_back(9) ended the loan. Had it still been open, the
  // first lender, 7, would have been kept and give_back(100) would answer 7 rather than nothing.
  loan.take(100, 0);
  EXPECT_EQ(loan.give_back(100), std::nullopt) << "no window had the focus";
}

TEST(PixelUnits, AgreeAtScaleTwo) {
  // Application pixels are rounded down, not towards zero: 3839 at scale 2 is 1919.5 and gives
  // 1919, and -1 is -0.5 and gives -1. A scale of 0 counts as 1, so 500 stays 500.
  struct Case {
    double device;
    int scale;
    int application;
  } cases[] = {{0, 2, 0},       {1, 2, 0},   {2, 2, 1},     {3839, 2, 1919},
               {3840, 2, 1920}, {-1, 2, -1}, {500, 1, 500}, {500, 0, 500}};
  for (const Case& c : cases) EXPECT_EQ(to_application_pixels(c.device, c.scale), c.application) << c.device;
  EXPECT_EQ(to_device_pixels(1919, 2), 3838);
  // Only a multiple of the scale comes back unchanged; 3839 would return as 3838.
  EXPECT_EQ(to_device_pixels(to_application_pixels(3840, 2), 2), 3840) << "a monitor edge survives the round trip";
  EXPECT_EQ(to_device_pixels(10, -3), 10);
}

}  // namespace
}  // namespace vantory::shell
