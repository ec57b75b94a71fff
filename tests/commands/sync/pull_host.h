#pragma once
// What the pull tests share: a vantory-host whose active profile is linked to
// the account "acc-1", batches sent to it, and the profile's database file
// opened beside it for setting up local rows and checking what was stored.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "store/db.h"
#include "support/host_process.h"

namespace vantory::test {

class PullHost : public ::testing::Test {
 protected:
  static constexpr const char* kAccount = "acc-1";

  void SetUp() override;

  // Rows as a list, so that one row in braces stays a one-row list.
  HostReply batch(const std::string& entity_type, const std::vector<nlohmann::json>& rows,
                  const nlohmann::json& cursor_time = nullptr, const nlohmann::json& cursor_id = nullptr);
  // The batch's result; fails the test when it was refused.
  nlohmann::json applied(const std::string& entity_type, const std::vector<nlohmann::json>& rows);

  db::Connection profile_db();
  int64_t count(const std::string& sql);
  std::optional<std::string> text(const std::string& sql);
  // The stored cursor of a type as "time|id" ("null" for a NULL part), or none without a row.
  std::optional<std::string> cursor(const std::string& entity_type);
  // The entity's events that are still to be uploaded.
  int64_t open_events(const std::string& entity_type, const std::string& entity_id);

  TempDir dir;
  HostProcess host{dir.path()};
};

}  // namespace vantory::test
