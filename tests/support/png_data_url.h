// Small pictures for the tests of what the shell draws from a page's pictures.
#pragma once

#include <string>

namespace vantory::test {

// A w x h PNG as a data: URL, opaque in its top half and see-through below.
std::string half_opaque_png_url(int w, int h);

}  // namespace vantory::test
