#pragma once
// The desktop's text-scale factor. On this desktop it is GSettings
// org.gnome.desktop.interface text-scaling-factor, standing in for the
// Windows accessibility setting; the same range rule applies to both.
#include <optional>

namespace vantory::platform {

// A percentage from 100 to 225 gives percent / 100; anything else (or none) 1.0.
double text_scale_from_percent(std::optional<long long> percent);

// Reads the desktop setting; 1.0 when the schema or key is absent.
double read_text_scale_factor();

}  // namespace vantory::platform
