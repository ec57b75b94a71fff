// vantory-host as a black box: the protocol, the command names and the frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // Called without arguments, so many commands refuse. Any refusal passes unless its text
    // contains "not found", the wording for an unknown name.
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
  // The name is neither trimmed nor folded to another case. Its trailing space is repeated in the
  // error, hence the two spaces before "not".
  EXPECT_EQ(host.call("get_projects_local ").error, "Command get_projects_local  not found");
  EXPECT_EQ(host.call("screen_capture_status").value, "not_required");
  EXPECT_EQ(host.finish(), 0);
}

TEST(HostProtocol, BytesPayloadAndArgumentErrors) {
  TempDir dir;
  HostProcess host(dir.path());
  // Sent raw because the envelope carries bytes in place of args; that gives a different error
  // from an args object lacking the key, checked next.
  HostReply r = host.send_raw({{"cmd", "widget_pointer_report"}, {"bytes", "AAEC"}});
  EXPECT_EQ(r.error,
            "invalid args `inside` for command `widget_pointer_report`: command widget_pointer_report expected a value "
            "for key inside but the IPC call used a bytes payload");
  EXPECT_EQ(host.call("widget_pointer_report", json::object()).error,
            "invalid args `inside` for command `widget_pointer_report`: command widget_pointer_report missing required "
            "key inside");
  // Unknown keys beside the required one are ignored.
  EXPECT_TRUE(host.call("widget_pointer_report", {{"inside", true}, {"extra", 1}}).ok);
  // Argument kinds are checked before the release-build refusal: a limit of 1.5 is reported as a
  // type error, while leaving limit out gets as far as the refusal below.
  EXPECT_EQ(host.call("get_table_rows", {{"table", "x"}, {"limit", 1.5}}).error,
            "invalid args `limit` for command `get_table_rows`: invalid type: floating point `1.5`, expected i64");
  EXPECT_EQ(host.call("get_table_rows", {{"table", "x"}}).error, "Debug commands are disabled in release builds.");
  EXPECT_EQ(host.call("list_tables").error, "Debug commands are disabled in release builds.");
  EXPECT_EQ(host.finish(), 0);
}

TEST(HostProtocol, AnswersEveryCallBeforeExitingAtEndOfInput) {
  TempDir dir;
  std::string input;
  // All twenty requests are in the input before it ends, so calls may still be waiting when the
  // host sees the end.
  for (int i = 1; i <= 20; ++i) input += json({{"id", i}, {"cmd", "request_screen_capture"}}).dump() + "\n";
  auto result = HostProcess::run_once(dir.path(), input);
  EXPECT_EQ(result.exit_code, 0);
  int replies = 0;
  size_t pos = 0;
  while ((pos = result.out.find("\"ok\":\"not_required\"", pos)) != std::string::npos) ++replies, ++pos;
  // Only the number of answers is checked, not their order or ids.
  EXPECT_EQ(replies, 20);
}

// The whole output's reply lines, in order.
std::vector<json> reply_lines(const std::string& out) {
  std::vector<json> replies;
  size_t start = 0;
  // Only text ended by a newline is parsed. A complete line that is not JSON makes parse throw,
  // which fails the test.
  for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
    json line = json::parse(out.substr(start, nl - start));
    // Tests for the key, not its value, so a refusal with a null id is kept while lines without an
    // id are dropped.
    if (line.contains("id")) replies.push_back(line);
  }
  return replies;
}

TEST(HostProtocol, ALineNested200000DeepIsRefusedAndTheNextIsAnswered) {
  TempDir dir;
  // Put together as text, because dumping a json value this deep would recurse once per level.
  std::string deep = std::string(200000, '[') + std::string(200000, ']');
  std::string deep_object;
  for (int i = 0; i < 200000; ++i) deep_object += R"({"a":)";
  deep_object += "1" + std::string(200000, '}');
  // Three lines are too deep: a call with the nesting inside its args, bare arrays and bare
  // objects. The last line nests 500 arrays inside args inside the request, 502 levels, which
  // stays under 512.
  std::string input = R"({"id": 1, "cmd": "save_onboarding_response", "args": {"questionKey": "q", "value": )" + deep +
                      "}}\n" + deep + "\n" + deep_object + "\n" +
                      json({{"id", 2}, {"cmd", "screen_capture_status"}}).dump() + "\n" +
                      // Within the limit, the same line is a call like any other.
                      R"({"id": 3, "cmd": "screen_capture_status", "args": {"value": )" + std::string(500, '[') +
                      std::string(500, ']') + "}}\n";
  auto result = HostProcess::run_once(dir.path(), input);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The id is null even for the line that carried id 1, as the line is refused whole.
  json refused = {{"id", nullptr}, {"err", "request refused: JSON nested deeper than 512 levels"}};
  std::vector<json> want = {
      refused, refused, refused, {{"id", 2}, {"ok", "not_required"}}, {{"id", 3}, {"ok", "not_required"}}};
  // Compared as a whole list, so a missing, extra or reordered reply fails too.
  EXPECT_EQ(reply_lines(result.out), want) << result.out.substr(0, 2000);
}

}  // namespace
}  // namespace vantory::test
