#pragma once
// GDK works in application pixels (device pixels ÷ the scale, GDK_SCALE=2
// halves them); the interface speaks device pixels everywhere, as the X
// server does. These two conversions are the only place the scale is applied.
#include <cmath>

namespace vantory::shell {

inline int scale_or_one(int scale) { return scale > 0 ? scale : 1; }

// A GDK coordinate in device pixels.
inline int to_device_pixels(int application, int scale) { return application * scale_or_one(scale); }

// A device-pixel coordinate in GDK's pixels, rounded toward minus infinity so
// that the last device pixel of a monitor stays on it.
inline int to_application_pixels(double device, int scale) {
  return static_cast<int>(std::floor(device / scale_or_one(scale)));
}

}  // namespace vantory::shell
