#include "shell/desktop_watcher.h"

#include <glib-unix.h>

#include "app/log.h"
#include "shell/event_sink.h"

namespace vantory::shell {
namespace {

// A window drag or a workspace switch is a burst of events: one word once they settle.
constexpr unsigned kSettleMs = 100;
constexpr std::string_view kTrackerWindow = "main";
// A warped pointer makes no motion events: looked at this often while a window waits.
constexpr unsigned kPointerLookMs = 1000;

}  // namespace

DesktopWatcher::DesktopWatcher(GtkEventSink& events, std::unique_ptr<platform::DesktopWatch> watch)
    : events_(events), watch_(std::move(watch)) {
  if (!watch_) return;
  source_ = g_unix_fd_add(watch_->fd(), G_IO_IN, on_readable, this);
}

DesktopWatcher::~DesktopWatcher() {
  if (source_) g_source_remove(source_);
  if (settle_) g_source_remove(settle_);
  if (pointer_look_) g_source_remove(pointer_look_);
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
  pointer_at_ = watch_->pointer();
  if (!pointer_look_) pointer_look_ = g_timeout_add(kPointerLookMs, on_pointer_look, this);
  read();  // what came in during the look
  return true;
}

gboolean DesktopWatcher::on_pointer_look(gpointer self) {
  auto* w = static_cast<DesktopWatcher*>(self);
  if (w->pointer_to_.empty()) {
    w->pointer_look_ = 0;
    return G_SOURCE_REMOVE;
  }
  if (w->watch_->pointer() != w->pointer_at_) w->tell_pointer_moved();
  w->read();
  return w->pointer_look_ ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void DesktopWatcher::tell_pointer_moved() {
  std::string to = std::move(pointer_to_);
  pointer_to_.clear();
  watch_->watch_pointer(false);
  // The look that runs now ends by its return value.
  GSource* running = g_main_current_source();
  if (pointer_look_ && !(running && g_source_get_id(running) == pointer_look_)) g_source_remove(pointer_look_);
  pointer_look_ = 0;
  events_.emit_to(to, "desktop:pointer-moved", nullptr);
}

gboolean DesktopWatcher::on_readable(gint, GIOCondition, gpointer self) {
  static_cast<DesktopWatcher*>(self)->read();
  return G_SOURCE_CONTINUE;
}

gboolean DesktopWatcher::on_settled(gpointer self) {
  auto* w = static_cast<DesktopWatcher*>(self);
  w->settle_ = 0;
  w->events_.emit_to(kTrackerWindow, "desktop:changed", nullptr);
  if (w->settled_listener_) w->settled_listener_();
  return G_SOURCE_REMOVE;
}

void DesktopWatcher::read() {
  platform::DesktopWatch::Seen seen = watch_->take();
  if (seen.windows && !settle_) settle_ = g_timeout_add(kSettleMs, on_settled, this);
  if (seen.pointer && !pointer_to_.empty()) tell_pointer_moved();
}

}  // namespace vantory::shell
