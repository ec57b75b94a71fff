#pragma once
// "foreground:changed" to the tracker window whenever the application in
// front may have changed (another window active, the active one renamed), so
// that its engine asks for the foreground on that word instead of every
// second. Where the desktop cannot tell, the word comes once a second: the
// engine then asks as often as it did without it. Main thread.
#include <glib.h>

#include "platform/desktop_windows.h"

namespace vantory::shell {

class GtkEventSink;

inline constexpr const char* kForegroundChangedEvent = "foreground:changed";

class ForegroundSignal {
 public:
  ForegroundSignal(platform::DesktopWindows& windows, GtkEventSink& events);
  ~ForegroundSignal();
  ForegroundSignal(const ForegroundSignal&) = delete;
  ForegroundSignal& operator=(const ForegroundSignal&) = delete;

 private:
  static gboolean on_second(gpointer self);
  void tell();

  platform::DesktopWindows& windows_;
  GtkEventSink& events_;
  bool watched_ = false;
  guint every_second_ = 0;
};

}  // namespace vantory::shell
