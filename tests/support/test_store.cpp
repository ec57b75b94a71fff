/*
 * Gives in-process tests one store, started on first use and shared by later calls.
 */
#include "support/test_store.h"

#include <cstdlib>
#include <stdexcept>

#include "store/access.h"
#include "store/startup.h"
#include "support/host_process.h"

namespace vantory::test {

const std::filesystem::path& start_test_store() {
  static TempDir dir;
  // The static's initialiser runs once, even with concurrent first callers; if it throws, the next
  // call retries.
  static const std::filesystem::path folder = [] {
    setenv("LOCALAPPDATA", dir.path().c_str(), 1);
    store::init_database();
    return dir.path() / "Vantory";
  }();
  return folder;
}

std::string test_owner_id() {
  start_test_store();
  return store::require_active_user_id(std::nullopt);
}

}  // namespace vantory::test
