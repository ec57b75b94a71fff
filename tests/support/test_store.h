#pragma once
// The real store start-up for in-process tests of command bodies: the first
// call points LOCALAPPDATA at a temporary folder and runs init_database, so
// the root slot and the active-profile slot are filled as in the app.
//
// The slots live for the whole process (the root can be set only once), so
// every test of one process shares this store: a test removes what it wrote,
// or uses ids of its own. Black-box tests through vantory-host get a fresh
// data folder per host instead.
#include <filesystem>
#include <string>

namespace vantory::test {

// Starts the store once per process; returns the data folder ("…/Vantory").
const std::filesystem::path& start_test_store();
// The owner id every product row of the active profile carries.
std::string test_owner_id();

}  // namespace vantory::test
