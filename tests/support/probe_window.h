#pragma once
// A GTK window of another process (the system python3) on the X server in
// DISPLAY of `env`, for the tests that read the desktop: titled `title`,
// `width` x `height`, asked for at (100, 150), and gone with the object (or
// after a minute).
#include <map>
#include <string>

#include "support/desktop_services.h"

namespace vantory::test {

class ProbeWindow {
 public:
  ProbeWindow(const std::map<std::string, std::string>& env, const std::string& title, int width, int height);
  // The window's process id once it is mapped; empty when it did not map in time.
  const std::string& pid() const { return process_.first_line(); }

 private:
  ChildProcess process_;
};

}  // namespace vantory::test
