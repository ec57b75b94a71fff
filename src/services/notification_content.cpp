#include "services/notification_content.h"

#include <fmt/format.h>

#include <cfenv>
#include <cmath>

#include "ipc/record_reader.h"

namespace vantory::services {
namespace {

using ipc::RecordError;
using ipc::RecordMember;

constexpr std::string_view kTypes[] = {"info", "success", "warning", "error", "progress"};

std::string checked_id(const nlohmann::json& v, const char* what) {
  std::string id = ipc::read_string(v);
  if (!is_valid_notification_id(id)) {
    throw RecordError{fmt::format("invalid {} `{}`: use letters, digits, ':', '_' and '-'", what, id)};
  }
  return id;
}

NotificationAction read_action(const nlohmann::json& value) {
  NotificationAction a;
  const RecordMember members[] = {
      {"id", true, [&](const nlohmann::json& v) { a.id = checked_id(v, "action id"); }},
      {"label", true, [&](const nlohmann::json& v) { a.label = ipc::read_string(v); }},
  };
  ipc::read_record(value, "NotificationAction", members);
  return a;
}

std::string escape_markup(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

bool is_valid_notification_id(std::string_view id) {
  if (id.empty() || id.size() > 128) return false;
  for (char c : id) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

NotificationConfig read_notification_config(const nlohmann::json& value) {
  NotificationConfig c;
  const RecordMember members[] = {
      {"id", true, [&](const nlohmann::json& v) { c.id = checked_id(v, "notification id"); }},
      {"title", true, [&](const nlohmann::json& v) { c.title = ipc::read_string(v); }},
      {"message", true, [&](const nlohmann::json& v) { c.message = ipc::read_string(v); }},
      {"notificationType", true,
       [&](const nlohmann::json& v) {
         c.notification_type = ipc::read_string(v);
         for (std::string_view t : kTypes) {
           if (t == c.notification_type) return;
         }
         throw RecordError{
             fmt::format("unknown variant `{}`, expected one of `info`, `success`, `warning`, `error`, `progress`",
                         c.notification_type)};
       }},
      {"icon", false, [&](const nlohmann::json& v) { c.icon = ipc::read_opt_string(v); }},
      {"sound", true, [&](const nlohmann::json& v) { c.sound = ipc::read_bool(v); }},
      {"persistent", true, [&](const nlohmann::json& v) { c.persistent = ipc::read_bool(v); }},
      {"actions", true,
       [&](const nlohmann::json& v) {
         if (!v.is_array()) throw RecordError{fmt::format("invalid type: {}, expected a sequence", v.type_name())};
         for (const nlohmann::json& a : v) c.actions.push_back(read_action(a));
       }},
      {"progress", false,
       [&](const nlohmann::json& v) {
         if (auto p = ipc::read_opt_f64(v)) c.progress = static_cast<float>(*p);
       }},
      {"timeoutMs", false,
       [&](const nlohmann::json& v) {
         if (v.is_null()) return;
         if (!v.is_number_unsigned()) throw RecordError{fmt::format("invalid type: {}, expected u64", v.type_name())};
         c.timeout_ms = v.get<uint64_t>();
       }},
  };
  ipc::read_record(value, "NotificationConfig", members);
  return c;
}

nlohmann::json notification_config_json(const NotificationConfig& c) {
  nlohmann::json actions = nlohmann::json::array();
  for (const auto& a : c.actions) actions.push_back({{"id", a.id}, {"label", a.label}});
  return {{"id", c.id},
          {"title", c.title},
          {"message", c.message},
          {"notificationType", c.notification_type},
          {"icon", c.icon ? nlohmann::json(*c.icon) : nlohmann::json(nullptr)},
          {"sound", c.sound},
          {"persistent", c.persistent},
          {"actions", actions},
          {"progress", c.progress ? nlohmann::json(*c.progress) : nlohmann::json(nullptr)},
          {"timeoutMs", c.timeout_ms ? nlohmann::json(*c.timeout_ms) : nlohmann::json(nullptr)}};
}

int32_t progress_percent(float progress) {
  float product = progress * 100.0f;
  int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  auto rounded = static_cast<int32_t>(std::nearbyint(product));
  std::fesetround(saved);
  return rounded;
}

NotificationContent build_notification_content(const NotificationConfig& c) {
  NotificationContent out;
  out.summary = c.title;
  out.body = escape_markup(c.message);
  if (c.icon && !c.icon->empty()) out.icon = *c.icon;
  out.actions.emplace_back("default", launch_arguments(c.id));
  for (const auto& a : c.actions) out.actions.emplace_back(action_arguments(a.id, c.id), a.label);
  if (c.progress) out.progress_percent = progress_percent(*c.progress);
  out.silent = !c.sound;
  // The desktop plays a sound only when asked for one by name.
  if (c.sound) out.sound_name = std::string(kNotificationSoundName);
  return out;
}

std::string launch_arguments(std::string_view notification_id) {
  return fmt::format("notificationId={}", notification_id);
}

std::string action_arguments(std::string_view action_id, std::string_view notification_id) {
  return fmt::format("action={}&notificationId={}", action_id, notification_id);
}

std::map<std::string, std::string> parse_activation_arguments(std::string_view text) {
  std::map<std::string, std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t amp = text.find('&', start);
    std::string_view piece = text.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    size_t eq = piece.find('=');
    std::string_view key = trim(piece.substr(0, eq));
    std::string_view value = eq == std::string_view::npos ? std::string_view() : trim(piece.substr(eq + 1));
    if (!key.empty()) out[std::string(key)] = std::string(value);
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return out;
}

nlohmann::json activation_payload(std::string_view toast_id, const std::optional<std::string>& arguments) {
  std::map<std::string, std::string> pairs;
  if (arguments) pairs = parse_activation_arguments(*arguments);
  auto id = pairs.find("notificationId");
  auto action = pairs.find("action");
  return {{"notificationId", id != pairs.end() ? id->second : std::string(toast_id)},
          {"actionId", action != pairs.end() ? nlohmann::json(action->second) : nlohmann::json(nullptr)},
          {"arguments", arguments ? nlohmann::json(*arguments) : nlohmann::json(nullptr)}};
}

}  // namespace vantory::services
