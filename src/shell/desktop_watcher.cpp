#include "shell/desktop_watcher.h"

#include <glib-unix.h>

#include "app/log.h"
#include "shell/event_sink.h"

namespace vantory::shell {
namespace {

// A window drag or a workspace switch is a burst of events: one word once they settle.
constexpr unsigned kSettleMs = 100;
constexpr std::string_view kTrackerWindow = "main";

}  // namespace

DesktopWatcher::DesktopWatcher(GtkEventSink& events, std::unique_ptr<platform::DesktopWatch> watch)
    : events_(events), watch_(std::move(watch)) {
  if (!watch_) return;
  source_ = g_unix_fd_add(watch_->fd(), G_IO_IN, reinterpret_cast<GUnixFDSourceFunc>(on_readable), this);
}

DesktopWatcher::~DesktopWatcher() {
  if (source_) g_source_remove(source_);
  if (settle_) g_source_remove(settle_);
}

DesktopWatcher& DesktopWatcher::of(GtkEventSink& events) {
  // Lives as long as the process: its sources belong to the main loop.
  static DesktopWatcher* watcher = [&events] {
    std::string why;
    auto watch = platform::x11_desktop_watch(why);
    if (!watch) log::info("[shell] the desktop's changes cannot be watched: {}", why);
    return new DesktopWatcher(events, std::move(watch));
  }();
  return *watcher;
}

bool DesktopWatcher::tell_next_pointer_move(std::string_view label) {
  if (!watch_ || !watch_->watch_pointer(true)) return false;
  pointer_to_ = std::string(label);
  return true;
}

int DesktopWatcher::on_readable(int, unsigned, void* self) {
  static_cast<DesktopWatcher*>(self)->read();
  return G_SOURCE_CONTINUE;
}

int DesktopWatcher::on_settled(void* self) {
  auto* w = static_cast<DesktopWatcher*>(self);
  w->settle_ = 0;
  w->events_.emit_to(kTrackerWindow, "desktop:changed", nullptr);
  return G_SOURCE_REMOVE;
}

void DesktopWatcher::read() {
  platform::DesktopWatch::Seen seen = watch_->take();
  if (seen.windows && !settle_) settle_ = g_timeout_add(kSettleMs, on_settled, this);
  if (seen.pointer && !pointer_to_.empty()) {
    std::string to = std::move(pointer_to_);
    pointer_to_.clear();
    watch_->watch_pointer(false);
    events_.emit_to(to, "desktop:pointer-moved", nullptr);
  }
}

}  // namespace vantory::shell
