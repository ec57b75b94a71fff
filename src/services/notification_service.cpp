#include "services/notification_service.h"

#include <libnotify/notify.h>

#include <algorithm>
#include <chrono>

#include "app/log.h"
#include "ipc/events.h"

namespace vantory {
namespace {

using nlohmann::json;

json result(bool ok, const std::string& id, const std::optional<std::string>& error) {
  return {{"success", ok}, {"notificationId", id}, {"error", error ? json(*error) : json(nullptr)}};
}

struct ActionData {
  NotificationService* service;
  std::string id;
  std::string key;
};

void on_action_cb(NotifyNotification*, char*, gpointer data) {
  auto* a = static_cast<ActionData*>(data);
  a->service->on_action(a->id, a->key);
}

void on_closed_cb(NotifyNotification* n, gpointer data) {
  auto* a = static_cast<ActionData*>(data);
  a->service->on_closed(a->id, n);
}

bool server_has(const char* capability) {
  GList* caps = notify_get_server_caps();
  bool found = false;
  for (GList* c = caps; c; c = c->next) found = found || g_strcmp0(static_cast<char*>(c->data), capability) == 0;
  g_list_free_full(caps, g_free);
  return found;
}

}  // namespace

NotificationService::NotificationService(ipc::EventSink& events) : events_(events) {
  ready_ = notify_is_initted() || notify_init("Vantory");
}

NotificationService::~NotificationService() {
  std::lock_guard lock(shown_mutex_);
  for (auto& [id, n] : shown_) g_object_unref(n);
  shown_.clear();
}

std::optional<std::string> NotificationService::send(const services::NotificationConfig& config) {
  if (!ready_) return "notifier_create: the notification service could not start";
  services::NotificationContent content = services::build_notification_content(config);
  // Without an icon of its own a notification shows the app's (the desktop entry's icon name).
  NotifyNotification* n = notify_notification_new(content.summary.c_str(), content.body.c_str(),
                                                  content.icon.empty() ? "app.vantory" : content.icon.c_str());
  // The application's identity: its desktop entry app.vantory.desktop.
  notify_notification_set_hint(n, "desktop-entry", g_variant_new_string("app.vantory"));
  notify_notification_set_app_name(n, "Vantory");
  if (content.silent) notify_notification_set_hint(n, "suppress-sound", g_variant_new_boolean(TRUE));
  if (!content.sound_name.empty())
    notify_notification_set_hint(n, "sound-name", g_variant_new_string(content.sound_name.c_str()));
  if (content.progress_percent) {
    notify_notification_set_hint(n, "value", g_variant_new_int32(std::clamp(*content.progress_percent, 0, 100)));
  }
  if (server_has("actions")) {
    for (const auto& [key, label] : content.actions) {
      notify_notification_add_action(n, key.c_str(), label.c_str(), on_action_cb, new ActionData{this, config.id, key},
                                     [](gpointer d) { delete static_cast<ActionData*>(d); });
    }
  }
  g_signal_connect_data(
      n, "closed", G_CALLBACK(on_closed_cb), new ActionData{this, config.id, {}},
      [](gpointer d, GClosure*) { delete static_cast<ActionData*>(d); }, GConnectFlags(0));
  GError* error = nullptr;
  if (!notify_notification_show(n, &error)) {
    std::string text = std::string("notifier_show: ") + (error ? error->message : "failed");
    g_clear_error(&error);
    g_object_unref(n);
    return text;
  }
  std::lock_guard lock(shown_mutex_);
  if (auto old = shown_.find(config.id); old != shown_.end()) g_object_unref(old->second);
  shown_[config.id] = n;
  return std::nullopt;
}

json NotificationService::show(const services::NotificationConfig& config) {
  log::info("[NOTIFICATION_SERVICE] \xF0\x9F\x94\x94 Showing notification: {} - {}", config.title, config.message);
  if (auto error = send(config)) {
    log::error("[NOTIFICATION_SERVICE] \xE2\x9D\x8C Failed to send notification: {}", *error);
    std::lock_guard lock(registry_mutex_);
    registry_.erase(config.id);
    return result(false, config.id, error);
  }
  log::info("[NOTIFICATION_SERVICE] \xE2\x9C\x85 Notification sent successfully: {}", config.id);
  {
    std::lock_guard lock(registry_mutex_);
    registry_[config.id] = config;
  }
  events_.emit("notification-shown", services::notification_config_json(config));
  return result(true, config.id, std::nullopt);
}

json NotificationService::show_simple(const std::string& title, const std::string& message, const std::string& type) {
  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  services::NotificationConfig c;
  c.id = "notification-" + std::to_string(now.count());
  c.title = title;
  c.message = message;
  c.notification_type = type;
  c.sound = true;
  c.timeout_ms = 5000;
  return show(c);
}

json NotificationService::update_progress(const std::string& id, float progress) {
  services::NotificationConfig copy;
  {
    std::lock_guard lock(registry_mutex_);
    auto it = registry_.find(id);
    if (it == registry_.end()) return result(false, id, std::string("Notification not found"));
    it->second.progress = std::min(std::max(progress, 0.0f), 1.0f);
    copy = it->second;
  }
  if (auto error = send(copy)) return result(false, id, error);
  events_.emit("notification-updated", services::notification_config_json(copy));
  return result(true, id, std::nullopt);
}

json NotificationService::dismiss(const std::string& id) {
  {
    std::lock_guard lock(registry_mutex_);
    registry_.erase(id);
  }
  NotifyNotification* n = nullptr;
  {
    std::lock_guard lock(shown_mutex_);
    if (auto it = shown_.find(id); it != shown_.end()) {
      n = it->second;
      shown_.erase(it);
    }
  }
  if (n) {
    notify_notification_close(n, nullptr);
    g_object_unref(n);
  }
  events_.emit("notification-dismissed", id);
  return result(true, id, std::nullopt);
}

void NotificationService::clear_all() {
  {
    std::lock_guard lock(registry_mutex_);
    registry_.clear();
  }
  std::map<std::string, NotifyNotification*> taken;
  {
    std::lock_guard lock(shown_mutex_);
    taken.swap(shown_);
  }
  for (auto& [id, n] : taken) {
    notify_notification_close(n, nullptr);
    g_object_unref(n);
  }
  events_.emit("notifications-cleared", nullptr);
}

json NotificationService::active() {
  json out = json::array();
  std::lock_guard lock(registry_mutex_);
  for (const auto& [id, c] : registry_) out.push_back(services::notification_config_json(c));
  return out;
}

void NotificationService::on_action(const std::string& id, const std::string& key) {
  std::optional<std::string> arguments = key == "default" ? services::launch_arguments(id) : key;
  events_.emit("notification-action", services::activation_payload(id, arguments));
}

void NotificationService::on_closed(const std::string& id, NotifyNotification* which) {
  std::lock_guard lock(shown_mutex_);
  auto it = shown_.find(id);
  if (it != shown_.end() && it->second == which) {
    g_object_unref(it->second);
    shown_.erase(it);
  }
}

}  // namespace vantory
