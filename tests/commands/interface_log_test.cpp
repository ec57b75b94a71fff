// The interface's log lines: how one line is kept, and where vantory-host
// writes it (standard error, where its log goes; the app writes warnings to
// standard output).
#include "commands/interface_log.h"

#include <gtest/gtest.h>

#include <string>

#include "support/host_process.h"

namespace vantory::commands {
namespace {

TEST(InterfaceLog, OneLineCutAtACharacterStart) {
  const std::string limit(kInterfaceLogLineLimit, 'a');
  struct Case {
    std::string in, out;
  } cases[] = {
      {"[AUTH] Keychain store failed: x", "[AUTH] Keychain store failed: x"},
      {"[APP] one\r\n[APP] forged", "[APP] one  [APP] forged"},
      {limit, limit},
      {limit + "b", limit + "…"},
      // "é" is two bytes; the limit falls inside it, so the cut is before it.
      {std::string(kInterfaceLogLineLimit - 1, 'a') + "é", std::string(kInterfaceLogLineLimit - 1, 'a') + "…"},
  };
  for (const auto& c : cases) EXPECT_EQ(interface_log_line(c.in), c.out) << c.in.substr(0, 40);
}

TEST(InterfaceLog, WarningsAndErrorsReachTheLogAndAnUnknownLevelIsRefused) {
  test::TempDir dir;
  test::HostProcess host(dir.path());
  auto warn = host.call("append_interface_log", {{"level", "warn"}, {"line", "[TIME_TRACKER] seam warning"}});
  ASSERT_TRUE(warn.ok) << warn.error;
  EXPECT_TRUE(warn.value.is_null());
  EXPECT_TRUE(host.call("append_interface_log", {{"level", "error"}, {"line", "[AUTH] seam error\nforged"}}).ok);
  auto other = host.call("append_interface_log", {{"level", "info"}, {"line", "[APP] x"}});
  EXPECT_FALSE(other.ok);
  EXPECT_EQ(other.error, "Validation error: Unknown log level info");
  ASSERT_EQ(host.finish(), 0);
  std::string log = host.stderr_text();
  EXPECT_NE(log.find("[TIME_TRACKER] seam warning\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[AUTH] seam error forged\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("[APP] x"), std::string::npos) << log;
}

}  // namespace
}  // namespace vantory::commands
