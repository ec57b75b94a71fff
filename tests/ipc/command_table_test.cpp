/*
 * Pins the shape of the command table, so that adding, renaming or regrouping a command has to be
 * matched here. The counts per mode, the name lengths in use and the rule that a label goes with
 * Blocking and no other mode are checked entry by entry, and find_command must lead from a name
 * back to its position.
 */
#include <gtest/gtest.h>

#include <set>

#include "ipc/command_table.h"

namespace vantory::ipc {
namespace {

TEST(CommandTable, CountsAndModes) {
  auto table = command_table();
  ASSERT_EQ(table.size(), 128u);
  int sync = 0, async = 0, blocking = 0;
  std::set<std::string_view> names;
  for (const auto& c : table) {
    names.insert(c.name);
    EXPECT_GE(c.name.size(), 8u);
    EXPECT_LE(c.name.size(), 30u);
    EXPECT_NE(c.name.size(), 9u);
    EXPECT_NE(c.name.size(), 10u);
    EXPECT_EQ(find_command(c.name), static_cast<size_t>(&c - table.data()));
    EXPECT_EQ(c.mode == Mode::Blocking, !c.label.empty()) << c.name;
    sync += c.mode == Mode::Sync;
    async += c.mode == Mode::Async;
    blocking += c.mode == Mode::Blocking;
  }
  // The set drops duplicates, so 128 here means that no name repeats. The three mode counts add up
  // to the same: 65 + 15 + 48.
  EXPECT_EQ(names.size(), 128u);
  EXPECT_EQ(sync, 65);
  EXPECT_EQ(async, 15);
  EXPECT_EQ(blocking, 48);
}

TEST(CommandTable, CheckpointReadsSeventeenKeysInOrder) {
  auto index = find_command("checkpoint_tracking_local");
  ASSERT_TRUE(index);
  const auto& spec = command_table()[*index];
  const char* keys[] = {
      "id",          "duration",   "productiveTime", "idleTime",      "breakTime",   "contextSwitchesCount",
      "isActive",    "endTime",    "lastActivityAt", "leftClicks",    "rightClicks", "middleClicks",
      "totalClicks", "keystrokes", "scrollCount",    "mouseDistance", "intensity"};
  ASSERT_EQ(spec.args.size(), std::size(keys));
  for (size_t i = 0; i < spec.args.size(); ++i) EXPECT_EQ(spec.args[i].key, keys[i]);
}

}  // namespace
}  // namespace vantory::ipc
