/*
 * Tells the tracker's page that the foreground window changed, either when the platform reports it
 * or, where that cannot be watched, once a second.
 */
#include "shell/foreground_signal.h"

#include "app/log.h"
#include "shell/event_sink.h"

namespace vantory::shell {
namespace {

constexpr const char* kForegroundListener = "main";

}  // namespace

ForegroundSignal::ForegroundSignal(platform::DesktopWindows& windows, GtkEventSink& events)
    : windows_(windows), events_(events) {
  watched_ = windows_.tell_foreground_changes([this] { tell(); });
  if (watched_) return;
  log::info("[shell] the foreground window's changes cannot be watched: the tracker asks every second");
  // These ticks send the event whether or not anything changed.
  every_second_ = g_timeout_add_seconds(1, on_second, this);
}

ForegroundSignal::~ForegroundSignal() {
  // The registered callback holds this object's address, so it is replaced by an empty one before
  // the object goes.
  if (watched_) windows_.tell_foreground_changes({});
  if (every_second_) g_source_remove(every_second_);
}

gboolean ForegroundSignal::on_second(gpointer self) {
  static_cast<ForegroundSignal*>(self)->tell();
  return G_SOURCE_CONTINUE;
}

// Delivered only to a page that listens for it (the shell drops it otherwise).
void ForegroundSignal::tell() { events_.emit_to(kForegroundListener, kForegroundChangedEvent, nullptr); }

}  // namespace vantory::shell
