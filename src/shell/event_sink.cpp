/*
 * Carries events from any thread to the pages that listen for them. Both emit functions and
 * window-sent events meet in deliver(), which packs them into a Delivery and hands that to the
 * main thread. There deliver_now() calls the observer first, then runs the delivery script in each
 * matching view. The heard_ set is a copy of the windows' listening sets, kept under a mutex so
 * that other threads can ask without touching a window.
 */
#include "shell/event_sink.h"

#include <glib.h>

#include "shell/bridge_script.h"
#include "shell/main_thread.h"
#include "shell/windows.h"

namespace vantory::shell {
namespace {

// Owns its strings and payload, since the caller's views may be gone when the main thread gets to
// it. The sink is a plain pointer and must outlive each queued delivery.
struct Delivery {
  GtkEventSink* sink;
  std::string event;
  nlohmann::json payload;
  std::optional<std::string> source;
  std::optional<std::string> target;
};

// The delivery function's arguments, held (not floating) so that every view can be handed them.
GVariant* delivery_arguments(const std::string& event, const std::string& payload_json,
                             const std::string& source_json) {
  // A GVariant text must be UTF-8; a name that is not has its faulty bytes replaced, as the
  // payload's have.
  gchar* name = g_utf8_make_valid(event.c_str(), static_cast<gssize>(event.size()));
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  // The variant takes over name, so it is not freed here.
  g_variant_builder_add(&builder, "{sv}", "event", g_variant_new_take_string(name));
  g_variant_builder_add(&builder, "{sv}", "payload", g_variant_new_string(payload_json.c_str()));
  g_variant_builder_add(&builder, "{sv}", "source", g_variant_new_string(source_json.c_str()));
  return g_variant_ref_sink(g_variant_builder_end(&builder));
}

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
  // The new set is complete before the lock is taken, so heard() waits only for the exchange. With
  // no windows attached the set becomes empty.
  std::lock_guard lock(heard_mutex_);
  heard_ = std::move(now);
}

void GtkEventSink::deliver(std::string event, nlohmann::json payload, std::optional<std::string> source,
                           std::optional<std::string> target) {
  auto* d = new Delivery{this, std::move(event), std::move(payload), std::move(source), std::move(target)};
  call_on_main_thread(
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
  // Invalid UTF-8 in the payload is replaced; the default handler would throw here, inside a main
  // loop callback.
  std::string payload_json = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string source_json = source ? nlohmann::json(*source).dump() : "null";
  GVariant* arguments = nullptr;
  for (ShellWindow* w : windows_->all()) {
    if (target && w->label != *target) continue;
    // A page without a handler for it would only be handed the event to drop it.
    if (!w->listening.contains(event)) continue;
    // Built for the first listening window and shared by the rest; an event nobody hears builds
    // none.
    if (!arguments) arguments = delivery_arguments(event, payload_json, source_json);
    webkit_web_view_call_async_javascript_function(w->view, kEventDeliveryBody.data(),
                                                   static_cast<gssize>(kEventDeliveryBody.size()), arguments, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr);
  }
  // Gives back the one reference delivery_arguments() took.
  if (arguments) g_variant_unref(arguments);
}

}  // namespace vantory::shell
