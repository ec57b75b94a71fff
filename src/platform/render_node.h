#pragma once
// Whether the machine has a GPU that can draw: a DRM render node
// (/dev/dri/renderD*). Without one, GL is Mesa's software renderer only.
#include <string>

namespace vantory::platform {

// True when `dri_folder` holds a render node ("renderD" followed by its number).
bool render_node_present(const std::string& dri_folder = "/dev/dri");

}  // namespace vantory::platform
