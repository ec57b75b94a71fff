#include "platform/linux/x11_properties.h"

#include <X11/Xlib.h>

namespace vantory::platform::linux_x11 {

std::vector<long> cardinals(Display* display, Window window, Atom property, Atom type, long limit) {
  std::vector<long> out;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, limit, False, type, &actual, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && (type == AnyPropertyType || actual == type)) {
    auto* items = reinterpret_cast<long*>(data);  // Xlib hands 32-bit items as longs
    out.assign(items, items + count);
  }
  if (data) XFree(data);
  return out;
}

}  // namespace vantory::platform::linux_x11
