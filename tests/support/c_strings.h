#pragma once
// An argv or envp for posix_spawn and exec: pointers into `items`, then a null pointer.
// The strings must outlive the returned vector.
#include <string>
#include <vector>

namespace vantory::test {

inline std::vector<char*> c_strings(std::vector<std::string>& items) {
  std::vector<char*> out;
  for (auto& s : items) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace vantory::test
