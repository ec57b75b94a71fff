#pragma once
// A vantory-host on a fresh data folder, with direct access to the active
// profile's database for rows no command writes (calendar blocks, old times).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "store/db.h"
#include "support/host_process.h"
#include "support/store_file.h"

namespace vantory::test {

class PlanningHostTest : public ::testing::Test {
 protected:
  explicit PlanningHostTest(std::map<std::string, std::string> env = {{"TZ", "UTC"}}) : env_(std::move(env)) {}
  void SetUp() override { host_ = std::make_unique<HostProcess>(dir_.path(), std::vector<std::string>{}, env_); }

  nlohmann::json ok(const std::string& cmd, const nlohmann::json& args) {
    auto reply = host_->call(cmd, args);
    EXPECT_TRUE(reply.ok) << cmd << " " << args.dump() << ": " << reply.error;
    return reply.value;
  }
  std::string error(const std::string& cmd, const nlohmann::json& args) {
    auto reply = host_->call(cmd, args);
    EXPECT_FALSE(reply.ok) << cmd << " " << args.dump() << " answered " << reply.value.dump();
    return reply.error;
  }
  // The active profile's database file, opened beside the host.
  db::Connection profile_db() {
    // The host answers only once its store start-up is done; before that the files may not exist.
    ok("get_canonical_user_id", nlohmann::json::object());
    auto root = open_file(dir_.path() / "Vantory" / "vantory.db");
    std::string owner =
        root.query_opt_text("SELECT profile_id FROM canonical_identity WHERE is_active = 1").value_or("");
    return open_file(dir_.path() / "Vantory" / "profiles" / owner / "data.db");
  }
  std::string project(const std::string& name) { return ok("create_project_local", {{"name", name}})["id"]; }

  static db::Connection open_file(const std::filesystem::path& path) { return open_store_file(path); }

  TempDir dir_;
  std::map<std::string, std::string> env_;
  std::unique_ptr<HostProcess> host_;
};

inline const char* kForeignUser = "Validation error: Requested user_id does not match the active product identity";

}  // namespace vantory::test
