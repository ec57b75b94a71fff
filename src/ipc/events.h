#pragma once
// Backend events to the interface. The shell delivers them to web views; the
// headless host writes them as protocol lines. Callable from any thread.
#include <nlohmann/json.hpp>

#include <string_view>

namespace vantory::ipc {

class EventSink {
 public:
  virtual ~EventSink() = default;
  // To every window.
  virtual void emit(std::string_view event, const nlohmann::json& payload) = 0;
  // To the window with this label only.
  virtual void emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload) = 0;
  // Whether anyone would hear this event now: a sender may leave out what no one hears.
  virtual bool heard(std::string_view event) const {
    (void)event;
    return true;
  }
};

}  // namespace vantory::ipc
