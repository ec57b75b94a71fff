// Whether a microphone is in use, from the sound server's capture streams
// (PulseAudio, or PipeWire's PulseAudio service): some application records
// from a source that is not the monitor of an output, and its stream is not
// paused. Each probe connects, lists and disconnects, so no connection is
// held while probing is off.
#include <pulse/pulseaudio.h>

#include <chrono>
#include <vector>

#include "app/log.h"
#include "platform/linux/linux_sources.h"

namespace vantory::platform::linux_pulse {
namespace {

constexpr auto kProbeTimeout = std::chrono::milliseconds(1000);

struct ProbeRun {
  pa_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  int pending = 0;  // list operations not finished
  bool failed = false;
  std::vector<uint32_t> monitor_sources;
  std::vector<uint32_t> capturing_sources;  // sources of uncorked capture streams
};

void on_source(pa_context*, const pa_source_info* info, int eol, void* user) {
  auto* run = static_cast<ProbeRun*>(user);
  if (eol < 0) run->failed = true;
  if (eol != 0) {
    --run->pending;
    return;
  }
  if (info->monitor_of_sink != PA_INVALID_INDEX) run->monitor_sources.push_back(info->index);
}

void on_source_output(pa_context*, const pa_source_output_info* info, int eol, void* user) {
  auto* run = static_cast<ProbeRun*>(user);
  if (eol < 0) run->failed = true;
  if (eol != 0) {
    --run->pending;
    return;
  }
  if (!info->corked) run->capturing_sources.push_back(info->source);
}

// Runs one connect-and-list; false with the reason when the server could not be asked.
bool list_streams(ProbeRun& run, std::string& why) {
  run.loop = pa_mainloop_new();
  run.context = pa_context_new(pa_mainloop_get_api(run.loop), "Vantory microphone probe");
  if (!run.context || pa_context_connect(run.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    why = run.context ? pa_strerror(pa_context_errno(run.context)) : "cannot create a sound-server context";
    return false;
  }
  auto deadline = std::chrono::steady_clock::now() + kProbeTimeout;
  bool listed = false;
  while (std::chrono::steady_clock::now() < deadline) {
    pa_context_state_t state = pa_context_get_state(run.context);
    if (!PA_CONTEXT_IS_GOOD(state)) {
      why = pa_strerror(pa_context_errno(run.context));
      return false;
    }
    if (state == PA_CONTEXT_READY && !listed) {
      listed = true;
      run.pending = 2;
      pa_operation* a = pa_context_get_source_info_list(run.context, on_source, &run);
      pa_operation* b = pa_context_get_source_output_info_list(run.context, on_source_output, &run);
      if (a) pa_operation_unref(a);
      if (b) pa_operation_unref(b);
      if (!a || !b) {
        why = pa_strerror(pa_context_errno(run.context));
        return false;
      }
    }
    if (listed && run.pending == 0) {
      if (run.failed) why = "the sound server failed a listing";
      return !run.failed;
    }
    // Blocks at most 50 ms, so the deadline is honoured.
    pa_mainloop_prepare(run.loop, 50'000);
    pa_mainloop_poll(run.loop);
    pa_mainloop_dispatch(run.loop);
  }
  why = "the sound server did not answer within a second";
  return false;
}

void finish(ProbeRun& run) {
  if (run.context) {
    pa_context_disconnect(run.context);
    pa_context_unref(run.context);
  }
  if (run.loop) pa_mainloop_free(run.loop);
}

class PulseMicProbe final : public MicProbe {
 public:
  bool in_use() override {
    ProbeRun run;
    std::string why;
    bool listed = list_streams(run, why);
    finish(run);
    if (!listed) {
      if (!reported_) log::error("[MIC_ACTIVITY] ⚠️  Sound server unavailable, microphone counts as free: {}", why);
      reported_ = true;
      return false;
    }
    reported_ = false;
    for (uint32_t source : run.capturing_sources) {
      bool monitor = false;
      for (uint32_t m : run.monitor_sources) monitor = monitor || m == source;
      if (!monitor) return true;
    }
    return false;
  }

 private:
  bool reported_ = false;  // log a failure once until the server answers again
};

}  // namespace

std::unique_ptr<MicProbe> open_mic_probe() { return std::make_unique<PulseMicProbe>(); }

}  // namespace vantory::platform::linux_pulse
