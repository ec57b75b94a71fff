#pragma once
// One notification as the interface describes it, and what the freedesktop
// notification service is sent for it. Pure: no D-Bus here.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantory::services {

struct NotificationAction {
  std::string id;
  std::string label;
};

struct NotificationConfig {
  std::string id;
  std::string title;
  std::string message;
  std::string notification_type;  // info, success, warning, error, progress
  std::optional<std::string> icon;
  bool sound = true;
  bool persistent = false;
  std::vector<NotificationAction> actions;
  std::optional<float> progress;
  std::optional<uint64_t> timeout_ms;
};

// Reads the `config` argument (object or array of ten); throws ipc::RecordError.
// Ids of the notification and its actions are letters, digits, ':', '_' and
// '-' only, so an id always comes back whole from an activation.
NotificationConfig read_notification_config(const nlohmann::json& value);
// All ten keys in order, absent options as null.
nlohmann::json notification_config_json(const NotificationConfig& config);
bool is_valid_notification_id(std::string_view id);

// The freedesktop sound theme's name for a notification that may sound.
inline constexpr std::string_view kNotificationSoundName = "message-new-instant";

// What goes to the server: summary, body, icon, the actions (key, label) and
// the hints. The default action (a click on the body) carries the launch text.
struct NotificationContent {
  std::string summary;
  std::string body;                                          // markup-escaped
  std::string icon;                                          // empty for none
  std::vector<std::pair<std::string, std::string>> actions;  // key, label
  std::optional<int32_t> progress_percent;                   // "value" hint, 0..100
  bool silent = false;                                       // "suppress-sound" hint
  std::string sound_name;                                    // "sound-name" hint: what the desktop plays
};
NotificationContent build_notification_content(const NotificationConfig& config);

// "notificationId=<id>" and "action=<a>&notificationId=<id>".
std::string launch_arguments(std::string_view notification_id);
std::string action_arguments(std::string_view action_id, std::string_view notification_id);
// Splits "k=v&k2=v2": pieces at "&", key and value at the first "=", trimmed;
// empty keys dropped; a repeated key keeps the later value.
std::map<std::string, std::string> parse_activation_arguments(std::string_view text);
// The payload of "notification-action" for activation arguments of a toast.
nlohmann::json activation_payload(std::string_view toast_id, const std::optional<std::string>& arguments);

// The percentage shown for a progress value: the 32-bit product, ties to even.
int32_t progress_percent(float progress);

}  // namespace vantory::services
