#pragma once
// An event sink that keeps what it is given, for tests of services.
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ipc/events.h"

namespace vantory::test {

class RecordingSink final : public ipc::EventSink {
 public:
  void emit(std::string_view event, const nlohmann::json& payload) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(std::string(event), payload);
    changed_.notify_all();
  }
  void emit_to(std::string_view, std::string_view event, const nlohmann::json& payload) override {
    emit(event, payload);
  }
  bool heard(std::string_view) const override { return heard_.load(); }
  // Whether senders are told anyone hears what they send (true at first).
  void set_heard(bool heard) { heard_ = heard; }
  // Payloads of the events with this name, in order.
  std::vector<nlohmann::json> payloads(const std::string& name) const {
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> out;
    for (const auto& [event, payload] : events_) {
      if (event == name) out.push_back(payload);
    }
    return out;
  }
  size_t count(const std::string& name) const { return payloads(name).size(); }
  // Waits (real time) until at least n events of that name have come.
  bool wait_for(const std::string& name, size_t n, int timeout_ms = 5000) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
      size_t seen = 0;
      for (const auto& e : events_) seen += e.first == name ? 1 : 0;
      return seen >= n;
    });
  }
  // Waits (real time) until an event of that name has a payload `fits` accepts.
  template <typename Fits>
  bool wait_for_payload(const std::string& name, Fits fits, int timeout_ms = 5000) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
      for (const auto& e : events_) {
        if (e.first == name && fits(e.second)) return true;
      }
      return false;
    });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<std::string, nlohmann::json>> events_;
  std::atomic<bool> heard_{true};
};

}  // namespace vantory::test
