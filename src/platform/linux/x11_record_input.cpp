// System-wide keyboard and mouse input from the X RECORD extension: the
// server copies every device event (synthetic ones from XTEST included) to a
// data connection of ours. Key auto-repeats arrive as further key presses.
// Wheel notches are buttons 4 to 7 in X; each counts as one wheel event of
// 120 units, as a standard wheel notch is elsewhere.
#include <X11/Xlib.h>
#include <X11/extensions/record.h>
#include <poll.h>

#include <cstring>

#include "platform/linux/linux_sources.h"

namespace vantory::platform::linux_x11 {
namespace {

constexpr int32_t kNotch = 120;

int16_t read_i16(const unsigned char* bytes) {
  int16_t value;
  std::memcpy(&value, bytes, sizeof value);  // the server writes in our byte order
  return value;
}

// Called by Xlib for each recorded protocol element. Only reads bytes and
// calls the counters; Xlib owns and frees the buffer.
void on_recorded(XPointer closure, XRecordInterceptData* data) {
  auto* events = reinterpret_cast<InputEvents*>(closure);
  if (data->category == XRecordFromServer && data->data_len * 4 >= 32) {
    const unsigned char* wire = data->data;
    int type = wire[0] & 0x7f;
    int detail = wire[1];
    switch (type) {
      case KeyPress: events->key_down(); break;
      case ButtonPress:
        switch (detail) {
          case Button1: events->button_down(MouseButton::Left); break;
          case Button2: events->button_down(MouseButton::Middle); break;
          case Button3: events->button_down(MouseButton::Right); break;
          case 4:
          case 6: events->wheel(kNotch); break;  // up, left
          case 5:
          case 7: events->wheel(-kNotch); break;  // down, right
          default: break;                         // back, forward and others
        }
        break;
      case MotionNotify:
        // xEvent.u.keyButtonPointer: rootX at byte 20, rootY at byte 22.
        events->pointer_at(read_i16(wire + 20), read_i16(wire + 22));
        break;
      default: break;
    }
  }
  XRecordFreeData(data);
}

class RecordInput final : public InputSource {
 public:
  RecordInput(Display* control, Display* data, XRecordContext context)
      : control_(control), data_(data), context_(context) {}
  ~RecordInput() override {
    std::lock_guard lock(setup_mutex());
    XRecordDisableContext(control_, context_);
    XSync(control_, False);
    XRecordProcessReplies(data_);
    XRecordFreeContext(control_, context_);
    XCloseDisplay(data_);
    XCloseDisplay(control_);
  }
  // An idle turn costs one poll: Xlib is only asked to read when the socket
  // has data (it drains everything readable each time, so nothing waits in
  // its buffer unseen).
  void wait_and_deliver(int timeout_ms) override {
    pollfd fd{ConnectionNumber(data_), POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return;
    XRecordProcessReplies(data_);
  }

 private:
  Display* control_;
  Display* data_;
  XRecordContext context_;
};

}  // namespace

std::unique_ptr<InputSource> open_record_input(InputEvents& events, std::string& why) {
  std::lock_guard lock(setup_mutex());
  Display* control = open_display(why);
  if (!control) return nullptr;
  int major = 0, minor = 0;
  if (!XRecordQueryVersion(control, &major, &minor)) {
    why = "the X server has no RECORD extension";
    XCloseDisplay(control);
    return nullptr;
  }
  Display* data = open_display(why);
  if (!data) {
    XCloseDisplay(control);
    return nullptr;
  }
  XRecordRange* range = XRecordAllocRange();
  if (!range) {
    why = "out of memory";
    XCloseDisplay(data);
    XCloseDisplay(control);
    return nullptr;
  }
  range->device_events.first = KeyPress;
  range->device_events.last = MotionNotify;
  XRecordClientSpec clients = XRecordAllClients;
  XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
  XFree(range);
  XSync(control, False);
  if (!context || !XRecordEnableContextAsync(data, context, on_recorded, reinterpret_cast<XPointer>(&events))) {
    why = "the X server refused the RECORD context";
    if (context) XRecordFreeContext(control, context);
    XCloseDisplay(data);
    XCloseDisplay(control);
    return nullptr;
  }
  return std::make_unique<RecordInput>(control, data, context);
}

}  // namespace vantory::platform::linux_x11
