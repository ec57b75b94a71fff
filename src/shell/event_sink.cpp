#include "shell/event_sink.h"

#include <glib.h>

#include "shell/bridge_script.h"
#include "shell/windows.h"

namespace vantory::shell {
namespace {

struct Delivery {
  GtkEventSink* sink;
  std::string event;
  nlohmann::json payload;
  std::optional<std::string> source;
  std::optional<std::string> target;
};

}  // namespace

void GtkEventSink::emit(std::string_view event, const nlohmann::json& payload) {
  deliver(std::string(event), payload, std::nullopt, std::nullopt);
}

void GtkEventSink::emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload) {
  deliver(std::string(event), payload, std::nullopt, std::string(label));
}

bool GtkEventSink::heard(std::string_view event) const {
  std::lock_guard lock(heard_mutex_);
  return heard_.contains(event);
}

void GtkEventSink::note_listening() {
  std::set<std::string, std::less<>> now;
  if (windows_) {
    for (ShellWindow* w : windows_->all()) now.insert(w->listening.begin(), w->listening.end());
  }
  std::lock_guard lock(heard_mutex_);
  heard_ = std::move(now);
}

void GtkEventSink::deliver(std::string event, nlohmann::json payload, std::optional<std::string> source,
                           std::optional<std::string> target) {
  auto* d = new Delivery{this, std::move(event), std::move(payload), std::move(source), std::move(target)};
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* d = static_cast<Delivery*>(data);
        d->sink->deliver_now(d->event, d->payload, d->source, d->target);
        return G_SOURCE_REMOVE;
      },
      d, [](gpointer data) { delete static_cast<Delivery*>(data); });
}

void GtkEventSink::deliver_now(const std::string& event, const nlohmann::json& payload,
                               const std::optional<std::string>& source, const std::optional<std::string>& target) {
  if (observer_) observer_(event, payload, source);
  if (!windows_) return;
  std::string payload_json = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string source_json = source ? nlohmann::json(*source).dump() : "null";
  std::string script = event_delivery_script(event, payload_json, source_json);
  for (ShellWindow* w : windows_->all()) {
    if (target && w->label != *target) continue;
    // A page without a handler for it would only parse the script and drop it.
    if (!w->listening.contains(event)) continue;
    webkit_web_view_evaluate_javascript(w->view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
}

}  // namespace vantory::shell
