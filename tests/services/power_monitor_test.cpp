// The power monitor on a fake power source: which notices become events, and
// what the installation logs.
#include <gtest/gtest.h>

#include "platform/fake/fake_sources.h"
#include "services/power_monitor.h"
#include "support/recording_sink.h"

namespace vantory::services {
namespace {

// Googletest builds a new fixture for each test, so an error set on the sources in one test does
// not reach the next. The installed monitor is a local of the test body, so it is destroyed before
// the sink and the sources it was given.
struct PowerMonitor : testing::Test {
  test::RecordingSink sink;
  platform::fake::FakeSignalSources sources;
};

TEST_F(PowerMonitor, OnlySuspendStartsAndLidClosesBecomeEvents) {
  // Capture has to begin before the installation, which logs during the call, and it ends before
  // the first assertion.
  testing::internal::CaptureStdout();
  auto installed = install_power_monitor_on(sink, sources, nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(installed);
  EXPECT_NE(out.find("✓ Power monitor installed (lid switch + suspend)"), std::string::npos);
  // The test plays the power source: it calls the receiver that the installation registered with
  // the fake.
  platform::PowerEvents* events = sources.power_events();
  ASSERT_NE(events, nullptr);
  events->prepare_for_sleep(true);
  events->prepare_for_sleep(false);  // resume: nothing
  events->lid_state(false);          // open: nothing
  events->lid_state(true);
  // Five notices give three events: one suspend and two closes, in the order they were sent.
  events->lid_state(true);  // repeats are not filtered
  EXPECT_EQ(sink.payloads("vantory:power-suspend"),
            (std::vector<nlohmann::json>{"suspend", "lid-closed", "lid-closed"}));
}

TEST_F(PowerMonitor, LidFailureIsLoggedAndSuspendIsStillReported) {
  // The error must be set before installing, because that is when the lid switch is registered. A
  // lid failure is only logged, and the result still counts as installed.
  sources.set_lid_error("org.freedesktop.DBus.Error.ServiceUnknown");
  testing::internal::CaptureStderr();
  auto installed = install_power_monitor_on(sink, sources, nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(installed);
  EXPECT_NE(
      err.find("power_monitor: RegisterPowerSettingNotification failed: org.freedesktop.DBus.Error.ServiceUnknown"),
      std::string::npos);
  sources.power_events()->prepare_for_sleep(true);
  EXPECT_EQ(sink.count("vantory:power-suspend"), 1u);
}

TEST_F(PowerMonitor, NoSystemBusIsLoggedAndNothingIsKept) {
  sources.set_power_unavailable("Could not connect: No such file or directory");
  testing::internal::CaptureStderr();
  auto installed = install_power_monitor_on(sink, sources, nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  // Without a bus there is nothing to listen to, so the result is empty, in contrast to the lid
  // failure above.
  EXPECT_FALSE(installed);
  EXPECT_NE(err.find("power_monitor: no system bus: Could not connect"), std::string::npos);
}

}  // namespace
}  // namespace vantory::services
