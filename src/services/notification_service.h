#pragma once
// Native notifications through the freedesktop notification service
// (libnotify): the registry of shown notifications, the shown notification
// objects, and the events the interface hears about them.
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "services/notification_content.h"

typedef struct _NotifyNotification NotifyNotification;

namespace vantory {

namespace ipc {
class EventSink;
}

class NotificationService {
 public:
  explicit NotificationService(ipc::EventSink& events);
  ~NotificationService();
  NotificationService(const NotificationService&) = delete;
  NotificationService& operator=(const NotificationService&) = delete;

  // Each answers a NotificationResult {success, notificationId, error}.
  nlohmann::json show(const services::NotificationConfig& config);
  nlohmann::json show_simple(const std::string& title, const std::string& message, const std::string& type);
  nlohmann::json update_progress(const std::string& id, float progress);
  nlohmann::json dismiss(const std::string& id);
  void clear_all();
  nlohmann::json active();

  // From the server, main thread: an action (the body click is "default").
  void on_action(const std::string& id, const std::string& key);
  void on_closed(const std::string& id, NotifyNotification* which);

 private:
  std::optional<std::string> send(const services::NotificationConfig& config);

  ipc::EventSink& events_;
  bool ready_ = false;
  std::mutex registry_mutex_;
  std::map<std::string, services::NotificationConfig> registry_;
  std::mutex shown_mutex_;
  std::map<std::string, NotifyNotification*> shown_;
};

}  // namespace vantory
