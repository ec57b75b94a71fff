// The test program runs with a runtime folder of its own (XDG_RUNTIME_DIR), made before its first
// test and removed after its last, and what its suites start inherits it. A GTK window on a test's
// X server (the shell's own, a probe's) has the session bus it autolaunches start the
// accessibility bus, which puts its socket in $XDG_RUNTIME_DIR/at-spi/bus, and without the
// variable in ~/.cache/at-spi/bus: one path for every program of every run on the machine. There
// one run's registry met another run's bus, found its name taken and ended at once, and the bus
// that had started it killed, at its two-minute start timeout, the process id it had recorded, by
// then another program's.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace vantory::test {
namespace {

class PrivateRuntimeDir {
 public:
  PrivateRuntimeDir() : owner_(getpid()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantory-tests-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("vantory tests: no runtime folder of their own");
      std::exit(1);
    }
    path_ = pattern;
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~PrivateRuntimeDir() {
    // A forked child that ends through exit() leaves the folder to the program that made it.
    if (getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateRuntimeDir(const PrivateRuntimeDir&) = delete;
  PrivateRuntimeDir& operator=(const PrivateRuntimeDir&) = delete;

 private:
  pid_t owner_;
  std::filesystem::path path_;
};

const PrivateRuntimeDir private_runtime_dir;

}  // namespace
}  // namespace vantory::test
