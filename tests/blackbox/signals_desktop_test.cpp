// The tracking signals end to end through `vantory-host --services`, each
// against a private stand-in of the real desktop service: Xvfb with xdotool
// input, python-dbusmock's logind and UPower on a private system bus, and
// PulseAudio with a null microphone.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/desktop_services.h"
#include "support/host_process.h"

namespace vantory::test {
namespace {

using nlohmann::json;

uint64_t now_ms() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
}

// The host answers its first call only once the store start-up is done and the
// services are started, which can take a while under the sanitizers on a busy
// machine; the event timeouts below count from then.
void wait_started(HostProcess& host) {
  HostReply reply = host.call("get_canonical_user_id");
  ASSERT_TRUE(reply.ok) << reply.error << host.stderr_text();
}

// Waits for standard error to contain `text`.
bool wait_stderr(HostProcess& host, const std::string& text, int timeout_ms = 10000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (host.stderr_text().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The services see no desktop but the one given.
std::map<std::string, std::string> isolated(std::map<std::string, std::string> env) {
  env.emplace("DISPLAY", "");
  env.emplace("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vantory-test-bus");
  env.emplace("PULSE_SERVER", "unix:/nonexistent/vantory-test-pulse");
  return env;
}

TEST(SignalsOnX11, SyntheticInputGivesActivityAndExactCounts) {
  XvfbServer x;
  TempDir data;
  HostProcess host(data.path(), {"--services"}, isolated({{"DISPLAY", x.display()}}));
  wait_started(host);
  // The first emission comes after the hook is in place.
  ASSERT_TRUE(host.wait_event("activity-metrics", 15000)) << host.stderr_text();
  ASSERT_TRUE(host.call("reset_activity_metrics").ok);

  uint64_t before = now_ms();
  ASSERT_TRUE(x.xdotool({"mousemove", "100", "100"}));
  ASSERT_TRUE(x.xdotool({"mousemove", "130", "140"}));
  ASSERT_TRUE(x.xdotool({"key", "a", "b", "c"}));
  ASSERT_TRUE(x.xdotool({"click", "1", "click", "1", "click", "3", "click", "2"}));
  ASSERT_TRUE(x.xdotool({"click", "4", "click", "4", "click", "5", "click", "7"}));

  auto activity = host.wait_event("system-activity", 8000);
  ASSERT_TRUE(activity) << host.stderr_text();
  EXPECT_GE(activity->get<uint64_t>() + 1000, before);  // idle time is read to the millisecond
  EXPECT_LE(activity->get<uint64_t>(), now_ms());

  json expected = {{"keystrokes", 3},
                   {"mouse_clicks", 4},
                   {"left_clicks", 2},
                   {"right_clicks", 1},
                   {"middle_clicks", 1},
                   {"scroll_events", 4},
                   {"scroll_distance_units", 480},
                   {"mouse_distance_px", 70}};
  json last;
  for (int i = 0; i < 5; ++i) {
    auto metrics = host.wait_event("activity-metrics", 2000);
    ASSERT_TRUE(metrics);
    last = *metrics;
    bool all = true;
    for (const auto& [key, value] : expected.items()) all = all && (*metrics)[key] == value;
    if (all) break;
  }
  for (const auto& [key, value] : expected.items()) EXPECT_EQ(last[key], value) << key << " in " << last.dump();
  auto read = host.call("get_activity_metrics");
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.value["keystrokes"], 3);
  EXPECT_GE(host.call("get_last_activity_time").value.get<uint64_t>(), activity->get<uint64_t>());
  EXPECT_EQ(host.finish(), 0);
}

TEST(SignalsOnX11, AHeldKeyCountsEveryRepeat) {
  XvfbServer x;
  TempDir data;
  HostProcess host(data.path(), {"--services"}, isolated({{"DISPLAY", x.display()}}));
  wait_started(host);
  ASSERT_TRUE(host.wait_event("activity-metrics", 15000)) << host.stderr_text();
  // Held until the count has the press and two of the server's repeats (its repeat delay is
  // 660 ms, then 25 a second).
  auto keystrokes = [&] {
    auto read = host.call("get_activity_metrics");
    return read.ok ? read.value["keystrokes"].get<uint64_t>() : 0;
  };
  ASSERT_TRUE(x.xdotool({"keydown", "a"}));
  uint64_t held = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while ((held = keystrokes()) < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(x.xdotool({"keyup", "a"}));
  EXPECT_GE(held, 3u) << "a key held past the repeat delay";
  EXPECT_GE(keystrokes(), held) << "counted on after the release";
  EXPECT_EQ(host.finish(), 0);
}

TEST(SignalsOnX11, NoSoundServerIsLoggedOnceAndTheMicrophoneCountsAsFree) {
  XvfbServer x;
  TempDir data;
  HostProcess host(data.path(), {"--services"}, isolated({{"DISPLAY", x.display()}}));
  wait_started(host);
  ASSERT_TRUE(host.call("set_mic_probe_boundary", {{"boundarySeconds", 0}}).ok);
  ASSERT_TRUE(host.call("set_mic_activity_enabled", {{"enabled", true}}).ok);
  EXPECT_FALSE(host.wait_event("vantory:mic-hold", 5000));  // several probes by now
  EXPECT_EQ(host.finish(), 0) << host.stderr_text();
  std::string err = host.stderr_text();
  auto first = err.find("[MIC_ACTIVITY] ⚠️  Sound server unavailable, microphone counts as free: ");
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(first, err.rfind("[MIC_ACTIVITY] ⚠️  Sound server unavailable"));
}

TEST(SignalsOnX11, NoDisplayIsLoggedAndTheHostRunsOn) {
  TempDir data;
  HostProcess host(data.path(), {"--services"}, isolated({}));
  wait_started(host);
  ASSERT_TRUE(host.wait_event("activity-metrics", 15000));  // still emitted every second
  ASSERT_TRUE(host.call("get_mic_activity_status").ok);
  EXPECT_EQ(host.finish(), 0);
  std::string err = host.stderr_text();
  EXPECT_NE(err.find("[ACTIVITY_METRICS] Failed to install mouse hook: no X display"), std::string::npos);
  EXPECT_NE(err.find("[ACTIVITY_MONITOR] ❌ Idle time unavailable"), std::string::npos);
  EXPECT_NE(err.find("power_monitor: no system bus"), std::string::npos);
}

class SignalsOnSystemBus : public testing::Test {
 protected:
  TempDir bus_dir;
  PrivateSystemBus bus{bus_dir.path()};

  bool vantory_inhibits() {
    std::string out;
    bus.gdbus({"call", "--system", "--dest", "org.freedesktop.login1", "--object-path", "/org/freedesktop/login1",
               "--method", "org.freedesktop.login1.Manager.ListInhibitors"},
              &out);
    return out.find("'sleep', 'Vantory'") != std::string::npos && out.find("'delay'") != std::string::npos;
  }
  void prepare_for_sleep(bool start) {
    ASSERT_EQ(bus.gdbus({"call", "--system", "--dest", "org.freedesktop.login1", "--object-path",
                         "/org/freedesktop/login1", "--method", "org.freedesktop.DBus.Mock.EmitSignal",
                         "org.freedesktop.login1.Manager", "PrepareForSleep", "b", start ? "[<true>]" : "[<false>]"}),
              0);
  }
  void set_lid(bool closed) {
    ASSERT_EQ(bus.gdbus({"call", "--system", "--dest", "org.freedesktop.UPower", "--object-path",
                         "/org/freedesktop/UPower", "--method", "org.freedesktop.DBus.Properties.Set",
                         "org.freedesktop.UPower", "LidIsClosed", closed ? "<true>" : "<false>"}),
              0);
  }
};

TEST_F(SignalsOnSystemBus, SuspendAndLidCloseGivePowerSuspend) {
  bus.start_mock("logind", "org.freedesktop.login1");
  bus.start_mock("upower", "org.freedesktop.UPower");
  TempDir data;
  HostProcess host(data.path(), {"--services"}, isolated(bus.env()));
  wait_started(host);
  ASSERT_TRUE(wait_stderr(host, "✓ Power monitor installed (lid switch + suspend)")) << host.stderr_text();
  EXPECT_TRUE(vantory_inhibits());

  prepare_for_sleep(true);
  auto suspend = host.wait_event("vantory:power-suspend", 5000);
  ASSERT_TRUE(suspend) << host.stderr_text();
  EXPECT_EQ(*suspend, "suspend");
  // The delay inhibitor is let go once the final save has had its time...
  for (int i = 0; i < 100 && vantory_inhibits(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(vantory_inhibits());
  // ...and taken again on wake-up, which itself emits nothing.
  prepare_for_sleep(false);
  for (int i = 0; i < 50 && !vantory_inhibits(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(vantory_inhibits());

  set_lid(false);  // open: nothing
  set_lid(true);
  auto lid = host.wait_event("vantory:power-suspend", 5000);
  ASSERT_TRUE(lid);
  EXPECT_EQ(*lid, "lid-closed");  // and not a "suspend" from the wake-up or the opening
  // One for the closing: the next one is the next suspend's.
  prepare_for_sleep(true);
  auto next = host.wait_event("vantory:power-suspend", 5000);
  ASSERT_TRUE(next) << host.stderr_text();
  EXPECT_EQ(*next, "suspend") << "a second word of the one closing";
  EXPECT_EQ(host.finish(), 0);
}

TEST_F(SignalsOnSystemBus, LidAlreadyClosedIsReportedAtInstallation) {
  bus.start_mock("logind", "org.freedesktop.login1");
  bus.start_mock("upower", "org.freedesktop.UPower");
  set_lid(true);
  TempDir data;
  HostProcess host(data.path(), {"--services"}, isolated(bus.env()));
  wait_started(host);
  auto lid = host.wait_event("vantory:power-suspend", 8000);
  ASSERT_TRUE(lid) << host.stderr_text();
  EXPECT_EQ(*lid, "lid-closed");
  EXPECT_EQ(host.finish(), 0);
}

TEST_F(SignalsOnSystemBus, WithoutUPowerOnlySuspendIsReported) {
  bus.start_mock("logind", "org.freedesktop.login1");
  TempDir data;
  HostProcess host(data.path(), {"--services"}, isolated(bus.env()));
  wait_started(host);
  ASSERT_TRUE(wait_stderr(host, "✓ Power monitor installed (lid switch + suspend)")) << host.stderr_text();
  std::string err = host.stderr_text();
  auto failed = err.find("power_monitor: RegisterPowerSettingNotification failed: ");
  EXPECT_NE(failed, std::string::npos);
  EXPECT_LT(failed, err.find("✓ Power monitor installed"));
  prepare_for_sleep(true);
  auto suspend = host.wait_event("vantory:power-suspend", 5000);
  ASSERT_TRUE(suspend);
  EXPECT_EQ(*suspend, "suspend");
  EXPECT_EQ(host.finish(), 0);
}

// A host whose desktop has no input (so the idle time just grows) and whose
// microphone probe starts at 2 s of idle.
class SignalsOnSoundServer : public testing::Test {
 protected:
  XvfbServer x;
  TempDir dir;
  SoundServer sound{dir.path()};
  TempDir data;
  std::unique_ptr<HostProcess> host_process;

  HostProcess& start_host() {
    auto env = sound.env();
    env["DISPLAY"] = x.display();
    host_process = std::make_unique<HostProcess>(data.path(), std::vector<std::string>{"--services"}, isolated(env));
    EXPECT_TRUE(host_process->call("set_mic_probe_boundary", {{"boundarySeconds", 0}}).ok);
    EXPECT_EQ(host_process->call("set_mic_activity_enabled", {{"enabled", true}}).value["enabled"], true);
    return *host_process;
  }
};

TEST_F(SignalsOnSoundServer, RecordingStreamHoldsAndItsEndReleases) {
  HostProcess& host = start_host();
  // Nothing records yet: probes find the microphone free.
  EXPECT_FALSE(host.wait_event("vantory:mic-hold", 3500));

  auto recording =
      std::make_unique<ChildProcess>(std::vector<std::string>{"parec", "-d", "vantory_null_mic", "--raw"}, sound.env());
  uint64_t before = now_ms();
  auto hold = host.wait_event("vantory:mic-hold", 5000);
  ASSERT_TRUE(hold) << host.stderr_text();
  EXPECT_GE(hold->get<uint64_t>(), before);
  ASSERT_TRUE(host.wait_event("vantory:mic-hold", 2500));  // one per probe while it records
  ASSERT_TRUE(wait_stderr(host, "[ACTIVITY_MONITOR] 🎙️ Mic hold on"));

  recording.reset();
  ASSERT_TRUE(wait_stderr(host, "[ACTIVITY_MONITOR] 🎙️ Mic hold off", 5000)) << host.stderr_text();
  // Drain what came before the release, then nothing more.
  while (host.wait_event("vantory:mic-hold", 200)) {
  }
  EXPECT_FALSE(host.wait_event("vantory:mic-hold", 2500));
  EXPECT_EQ(host.finish(), 0) << host.stderr_text();
}

TEST_F(SignalsOnSoundServer, RecordingFromAnOutputMonitorIsNotTheMicrophone) {
  HostProcess& host = start_host();
  ChildProcess recording({"parec", "-d", "vantory_null_out.monitor", "--raw"}, sound.env());
  EXPECT_FALSE(host.wait_event("vantory:mic-hold", 5000));
  EXPECT_EQ(host.finish(), 0);
}

}  // namespace
}  // namespace vantory::test
