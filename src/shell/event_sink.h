#pragma once
// Backend and window events to the views. Callable from any thread: the
// delivery itself runs on the main thread, where the views live.
#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "ipc/events.h"

namespace vantory::shell {

class WindowRegistry;

class GtkEventSink final : public ipc::EventSink {
 public:
  // Sees every event the shell delivers (main thread), before the views do.
  using Observer = std::function<void(std::string_view event, const nlohmann::json& payload,
                                      const std::optional<std::string>& source)>;

  void emit(std::string_view event, const nlohmann::json& payload) override;
  void emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload) override;
  // Whether a window listens for it, as the last note_listening() found. Any thread.
  bool heard(std::string_view event) const override;
  // Main thread: a window began or stopped listening for an event; what windows hear is read again.
  void note_listening();

  // An event sent by a window: `source` is its label, stamped by the shell.
  void deliver(std::string event, nlohmann::json payload, std::optional<std::string> source,
               std::optional<std::string> target);

  // Main thread; set once the windows exist, cleared before they go.
  void attach(WindowRegistry* windows) { windows_ = windows; }
  void set_observer(Observer observer) { observer_ = std::move(observer); }

 private:
  void deliver_now(const std::string& event, const nlohmann::json& payload, const std::optional<std::string>& source,
                   const std::optional<std::string>& target);

  WindowRegistry* windows_ = nullptr;  // main thread only
  Observer observer_;
  mutable std::mutex heard_mutex_;
  std::set<std::string, std::less<>> heard_;
};

}  // namespace vantory::shell
