/*
 * Plays scripted signals to the services under test. The idle, input and microphone sources refer
 * back to state in FakeSignalSources, which must outlive them, so later changes by the test reach
 * sources already open. Waiting for input empties the queue into the event callbacks, then sleeps
 * on the fake clock, and that moves scripted time forward.
 */
#include "platform/fake/fake_sources.h"

#include <thread>

namespace vantory::platform::fake {

void FakeClock::sleep_for(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ++sleeps_;
  advance(duration);
}

void FakeClock::advance(std::chrono::milliseconds duration) {
  // The two clocks move in separate atomic steps, so another thread may briefly see one ahead of
  // the other.
  unix_ms_ += static_cast<uint64_t>(duration.count());
  steady_ms_ += duration.count();
}

void FakeSignalSources::set_idle(std::optional<uint64_t> idle_ms) {
  std::lock_guard lock(mutex_);
  idle_ = idle_ms;
  // A function takes precedence at each reading, so it has to go for the fixed value to count.
  idle_fn_ = nullptr;
}

void FakeSignalSources::set_idle_fn(std::function<std::optional<uint64_t>()> fn) {
  std::lock_guard lock(mutex_);
  // The fixed value is kept: setting an empty function brings it back.
  idle_fn_ = std::move(fn);
}

void FakeSignalSources::push_input(InputStep step) {
  std::lock_guard lock(mutex_);
  input_.push_back(step);
}

std::optional<InputStep> FakeSignalSources::pop_input() {
  std::lock_guard lock(mutex_);
  if (input_.empty()) return std::nullopt;
  InputStep step = input_.front();
  input_.pop_front();
  return step;
}

class FakeIdle final : public IdleSource {
 public:
  explicit FakeIdle(FakeSignalSources& sources) : sources_(sources) {}
  std::optional<uint64_t> idle_ms() override {
    std::lock_guard lock(sources_.mutex_);
    // The function runs with the mutex held, so it must not call set_idle, push_input or anything
    // else that locks it; reading the fake clock is fine.
    return sources_.idle_fn_ ? sources_.idle_fn_() : sources_.idle_;
  }

 private:
  FakeSignalSources& sources_;
};

class FakeInput final : public InputSource {
 public:
  FakeInput(FakeSignalSources& sources, InputEvents& events) : sources_(sources), events_(events) {
    // One count follows the sources open now and falls in the destructor; the other only grows,
    // which shows reopening.
    ++sources_.open_inputs_;
    ++sources_.inputs_opened_;
  }
  ~FakeInput() override { --sources_.open_inputs_; }
  void wait_and_deliver(int timeout_ms) override {
    // pop_input holds the lock just for the pop, so a callback may push further steps, and this
    // same loop delivers them.
    while (auto step = sources_.pop_input()) {
      switch (step->kind) {
        case InputStep::Kind::Key: events_.key_down(); break;
        case InputStep::Kind::Button: events_.button_down(step->button); break;
        case InputStep::Kind::Wheel: events_.wheel(step->a); break;
        case InputStep::Kind::Pointer: events_.pointer_at(step->a, step->b); break;
      }
    }
    // Sleeps the full timeout even when steps were delivered: with 500, the callbacks see the old
    // time and the clock then moves on by 500 ms.
    sources_.clock_.sleep_for(std::chrono::milliseconds(timeout_ms));
  }

 private:
  FakeSignalSources& sources_;
  InputEvents& events_;
};

namespace {
class FakeMic final : public MicProbe {
 public:
  FakeMic(std::atomic<bool>& in_use, std::atomic<uint64_t>& probes) : in_use_(in_use), probes_(probes) {}
  bool in_use() override {
    // Counts readings, not probes opened.
    ++probes_;
    return in_use_.load();
  }

 private:
  std::atomic<bool>& in_use_;
  std::atomic<uint64_t>& probes_;
};

class FakePower final : public PowerSource {
 public:
  explicit FakePower(std::string lid_error) : lid_error_(std::move(lid_error)) {}
  std::string lid_error() const override { return lid_error_; }
  std::string inhibitor_error() const override { return {}; }

 private:
  std::string lid_error_;
};
}  // namespace

std::unique_ptr<IdleSource> FakeSignalSources::open_idle(std::string& why) {
  std::lock_guard lock(mutex_);
  if (!idle_unavailable_.empty()) {
    why = idle_unavailable_;
    return nullptr;
  }
  return std::make_unique<FakeIdle>(*this);
}

std::unique_ptr<InputSource> FakeSignalSources::open_input(InputEvents& events, std::string& why) {
  {
    std::lock_guard lock(mutex_);
    if (!input_unavailable_.empty()) {
      why = input_unavailable_;
      return nullptr;
    }
  }
  return std::make_unique<FakeInput>(*this, events);
}

std::unique_ptr<MicProbe> FakeSignalSources::open_mic_probe() {
  return std::make_unique<FakeMic>(mic_in_use_, mic_probes_);
}

std::unique_ptr<PowerSource> FakeSignalSources::open_power(PowerEvents& events, GMainContext*, std::string& why) {
  std::lock_guard lock(mutex_);
  if (!power_unavailable_.empty()) {
    why = power_unavailable_;
    return nullptr;
  }
  // A refused opening leaves the previous pointer in place, and closing the source does not clear
  // it.
  power_events_ = &events;
  // The lid error is copied here, so a later set_lid_error affects only the next source opened.
  return std::make_unique<FakePower>(lid_error_);
}

}  // namespace vantory::platform::fake
