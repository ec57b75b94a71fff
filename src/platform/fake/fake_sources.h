#pragma once
// Deterministic stand-ins for tests: a scripted clock whose sleeps advance it
// at once, and idle time, input, microphone and power signals that the test
// sets. Thread-safe: the services' threads read what the test writes.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/signal_sources.h"

namespace vantory::platform::fake {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(uint64_t unix_ms = 1'700'000'000'000) : unix_ms_(unix_ms) {}
  uint64_t unix_ms() override { return unix_ms_.load(); }
  std::chrono::steady_clock::time_point steady_now() override {
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(steady_ms_.load()));
  }
  // Advances both clocks by the duration, after a real pause of 1 ms so that
  // a sleeping thread does not spin.
  void sleep_for(std::chrono::milliseconds duration) override;
  void advance(std::chrono::milliseconds duration);
  uint64_t sleeps() const { return sleeps_.load(); }

 private:
  std::atomic<uint64_t> unix_ms_;
  std::atomic<int64_t> steady_ms_{1'000'000};
  std::atomic<uint64_t> sleeps_{0};
};

// One scripted input event.
struct InputStep {
  enum class Kind { Key, Button, Wheel, Pointer } kind;
  MouseButton button = MouseButton::Left;
  int32_t a = 0;  // wheel delta, or pointer x
  int32_t b = 0;  // pointer y
};

class FakeSignalSources final : public SignalSources {
 public:
  FakeClock clock_;

  // Idle time: nullopt makes the reading fail.
  void set_idle(std::optional<uint64_t> idle_ms);
  // A function of the clock instead, evaluated at every reading.
  void set_idle_fn(std::function<std::optional<uint64_t>()> fn);
  void set_mic_in_use(bool in_use) { mic_in_use_ = in_use; }
  // Queues input for whichever input source is open next or now.
  void push_input(InputStep step);
  // Unavailable sources: open_* fails with this reason.
  void set_idle_unavailable(std::string why) { idle_unavailable_ = std::move(why); }
  void set_input_unavailable(std::string why) { input_unavailable_ = std::move(why); }
  void set_power_unavailable(std::string why) { power_unavailable_ = std::move(why); }
  void set_lid_error(std::string why) { lid_error_ = std::move(why); }

  uint64_t mic_probes() const { return mic_probes_.load(); }
  int open_input_sources() const { return open_inputs_.load(); }
  int inputs_opened() const { return inputs_opened_.load(); }
  // The events of the power source opened last (null before).
  PowerEvents* power_events() const { return power_events_.load(); }

  Clock& clock() override { return clock_; }
  std::unique_ptr<IdleSource> open_idle(std::string& why) override;
  std::unique_ptr<InputSource> open_input(InputEvents& events, std::string& why) override;
  std::unique_ptr<MicProbe> open_mic_probe() override;
  std::unique_ptr<PowerSource> open_power(PowerEvents& events, GMainContext* context, std::string& why) override;

 private:
  friend class FakeInput;
  friend class FakeIdle;
  std::optional<InputStep> pop_input();

  std::mutex mutex_;
  std::optional<uint64_t> idle_ = 60'000;
  std::function<std::optional<uint64_t>()> idle_fn_;
  std::deque<InputStep> input_;
  std::string idle_unavailable_, input_unavailable_, power_unavailable_, lid_error_;
  std::atomic<bool> mic_in_use_{false};
  std::atomic<uint64_t> mic_probes_{0};
  std::atomic<int> open_inputs_{0};
  std::atomic<int> inputs_opened_{0};
  std::atomic<PowerEvents*> power_events_{nullptr};
};

}  // namespace vantory::platform::fake
