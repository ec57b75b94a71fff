#pragma once
// A window's properties as Xlib hands them, for both X connections of ours
// (the desktop windows and the foreground watch).
#include <X11/Xlib.h>

#include <vector>

namespace vantory::platform::linux_x11 {

// A property of 32-bit items, at most `limit` of them; empty when absent or of
// another type than `type` (AnyPropertyType takes any).
std::vector<long> cardinals(Display* display, Window window, Atom property, Atom type, long limit = 4096);

}  // namespace vantory::platform::linux_x11
