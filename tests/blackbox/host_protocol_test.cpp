// vantory-host as a black box: the protocol, the command names and the frames.
#include <gtest/gtest.h>

#include "ipc/command_table.h"
#include "support/host_process.h"

namespace vantory::test {
namespace {

using nlohmann::json;

TEST(HostProtocol, EveryCommandNameIsKnown) {
  TempDir dir;
  HostProcess host(dir.path());
  for (const auto& spec : ipc::command_table()) {
    if (spec.name == "restart_app") continue;  // never answers
    HostReply r = host.call(std::string(spec.name), json::object());
    if (!r.ok) {
      EXPECT_EQ(r.error.find("not found"), std::string::npos) << spec.name << ": " << r.error;
    }
  }
  EXPECT_EQ(host.finish(), 0);
}

TEST(HostProtocol, NearMissesAreNotFoundNamedAsSent) {
  TempDir dir;
  HostProcess host(dir.path());
  EXPECT_EQ(host.call("Get_Projects_Local").error, "Command Get_Projects_Local not found");
  EXPECT_EQ(host.call("get_projects_local ").error, "Command get_projects_local  not found");
  EXPECT_EQ(host.call("screen_capture_status").value, "not_required");
  EXPECT_EQ(host.finish(), 0);
}

TEST(HostProtocol, BytesPayloadAndArgumentErrors) {
  TempDir dir;
  HostProcess host(dir.path());
  HostReply r = host.send_raw({{"cmd", "widget_pointer_report"}, {"bytes", "AAEC"}});
  EXPECT_EQ(r.error,
            "invalid args `inside` for command `widget_pointer_report`: command widget_pointer_report expected a value "
            "for key inside but the IPC call used a bytes payload");
  EXPECT_EQ(host.call("widget_pointer_report", json::object()).error,
            "invalid args `inside` for command `widget_pointer_report`: command widget_pointer_report missing required "
            "key inside");
  EXPECT_TRUE(host.call("widget_pointer_report", {{"inside", true}, {"extra", 1}}).ok);
  EXPECT_EQ(host.call("get_table_rows", {{"table", "x"}, {"limit", 1.5}}).error,
            "invalid args `limit` for command `get_table_rows`: invalid type: floating point `1.5`, expected i64");
  EXPECT_EQ(host.call("get_table_rows", {{"table", "x"}}).error, "Debug commands are disabled in release builds.");
  EXPECT_EQ(host.call("list_tables").error, "Debug commands are disabled in release builds.");
  EXPECT_EQ(host.finish(), 0);
}

TEST(HostProtocol, AnswersEveryCallBeforeExitingAtEndOfInput) {
  TempDir dir;
  std::string input;
  for (int i = 1; i <= 20; ++i) input += json({{"id", i}, {"cmd", "request_screen_capture"}}).dump() + "\n";
  auto result = HostProcess::run_once(dir.path(), input);
  EXPECT_EQ(result.exit_code, 0);
  int replies = 0;
  size_t pos = 0;
  while ((pos = result.out.find("\"ok\":\"not_required\"", pos)) != std::string::npos) ++replies, ++pos;
  EXPECT_EQ(replies, 20);
}

}  // namespace
}  // namespace vantory::test
