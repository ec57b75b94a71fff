/*
 * Keeps the tray's quick-action block in step with the window's model and turns menu clicks and
 * shortcut presses into events for the main window. A refresh stores the ready flag and the slot
 * ids, compares the wanted block with the last applied one and sends the menu only the difference;
 * a later click finds its project through those stored ids. The tray handles must be installed
 * before a refresh can change the menu. Locks in a refresh are taken in the order snapshot, slot,
 * handles, while the shortcut's status and port share a mutex of their own.
 */
#include "services/quick_actions.h"

#include <charconv>

#include "app/log.h"
#include "ipc/events.h"

namespace vantory {
namespace services {

nlohmann::json GlobalShortcutStatus::to_json() const {
  nlohmann::json out;
  out["wanted"] = wanted;
  out["registered"] = registered;
  out["acceleratorLabel"] = accelerator_label;
  out["error"] = error ? nlohmann::json(*error) : nlohmann::json(nullptr);
  return out;
}

// With the last press at 1000, one at 1599 is refused and one at 1600 is taken. When another
// thread stores its press between the load and the exchange, the exchange fails and this press is
// dropped, so two racing presses do not both toggle.
bool accept_shortcut_press(std::atomic<uint64_t>& last_fire, uint64_t now) {
  uint64_t last = last_fire.load();
  if (last != 0 && now >= last && now - last < kShortcutDebounceMs) return false;
  return last_fire.compare_exchange_strong(last, now);
}

}  // namespace services

using services::TrayChange;
using services::TrayItemRef;

QuickActionsState::QuickActionsState(std::string shortcut_text, std::chrono::steady_clock::time_point created)
    : shortcut_text_(std::move(shortcut_text)), created_(created) {}

void QuickActionsState::install_tray_handles(std::unique_ptr<services::TrayMenuPort> menu) {
  std::lock_guard lock(handles_mutex_);
  if (menu_) {
    log::error("[quick-actions] tray handles were already installed");
    return;
  }
  menu_ = std::move(menu);
}

std::optional<std::string> QuickActionsState::refresh(const services::TrayQuickActionsModel& model) {
  tracking_ready_.store(model.tracking_ready);
  std::vector<services::TrayProjectItem> slots = services::select_tray_project_slots(model.projects);
  services::TrayBlock desired = services::desired_tray_block(model, slots);

  // Held to the end, so that two refreshes cannot mix their menu changes or their updates of
  // applied_.
  std::lock_guard snapshot(snapshot_mutex_);
  {
    // The ids are replaced before the equality check below, because two projects can swap places
    // behind equal labels. The lock ends with this block, so a menu click need not wait for the
    // menu work.
    std::lock_guard slot_lock(slot_mutex_);
    slot_ids_.clear();
    for (const auto& s : slots) slot_ids_.push_back(s.id);
  }
  if (desired == applied_) return std::nullopt;
  std::lock_guard handles(handles_mutex_);
  if (!menu_) {
    log::error("[quick-actions] tray handles not installed; skipping menu update");
    return std::nullopt;
  }
  std::vector<TrayChange> changes = services::tray_changes(applied_, desired);
  bool moved = false;
  for (const TrayChange& c : changes) {
    std::optional<std::string> error;
    if (c.kind == TrayChange::Kind::SetText)
      error = menu_->set_text(c.item, c.text);
    else if (c.kind == TrayChange::Kind::SetEnabled)
      error = menu_->set_enabled(c.item, c.enabled);
    else
      moved = true;
    if (error) return error;
  }
  // Show and Hide are not carried out one by one: the old block is taken out whole and the new one
  // put in from position 0, the top of the menu.
  if (moved) {
    for (const TrayItemRef& item : services::tray_block_items(applied_)) {
      if (auto error = menu_->remove(item)) return error;
    }
    size_t position = 0;
    for (const TrayItemRef& item : services::tray_block_items(desired)) {
      if (auto error = menu_->insert(item, position++)) return error;
    }
  }
  // Reached only after every menu call succeeded; a failed model sent again is therefore not
  // skipped as already applied.
  applied_ = desired;
  return std::nullopt;
}

void QuickActionsState::handle_menu_event(std::string_view id, ipc::EventSink& events) {
  if (!tracking_ready_.load()) return;
  if (id == "tray_toggle_tracking") {
    events.emit_to("main", "tracking:request-toggle", {{"source", "tray"}});
    return;
  }
  constexpr std::string_view prefix = "tray_project_slot_";
  if (id.substr(0, prefix.size()) != prefix) return;
  std::string_view rest = id.substr(prefix.size());
  // from_chars takes no plus sign, so one is dropped here: "+3" and "3" both mean slot 3, while
  // "++3" is refused below.
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  size_t slot = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), slot);
  // The end check refuses trailing text such as "2x", and a number too large for size_t comes back
  // as an error code.
  if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size()) return;
  std::string project;
  {
    std::lock_guard lock(slot_mutex_);
    // A click may name a slot that the latest refresh no longer fills.
    if (slot >= slot_ids_.size()) return;
    project = slot_ids_[slot];
  }
  if (!services::is_valid_slot_id(project)) return;
  events.emit_to("main", "tracking:request-project-switch", {{"projectId", project}, {"source", "tray"}});
}

void QuickActionsState::set_shortcut_port(std::unique_ptr<services::ShortcutPort> port) {
  std::lock_guard lock(shortcut_mutex_);
  shortcut_port_ = std::move(port);
}

services::GlobalShortcutStatus QuickActionsState::set_shortcut_enabled(bool enabled, ipc::EventSink& events) {
  services::GlobalShortcutStatus copy;
  {
    std::lock_guard lock(shortcut_mutex_);
    if (enabled) {
      std::optional<std::string> error;
      if (!shortcut_port_)
        error = "global shortcuts need the desktop shell";
      else if (!shortcut_port_->is_registered())
        error = shortcut_port_->register_shortcut();
      if (error) {
        log::error("[quick-actions] global shortcut registration failed: {}", *error);
        shortcut_.registered = false;
        shortcut_.error = error;
      } else {
        shortcut_.registered = true;
        shortcut_.error.reset();
      }
    } else {
      if (shortcut_port_ && shortcut_port_->is_registered()) {
        if (auto error = shortcut_port_->unregister_shortcut()) {
          log::error("[quick-actions] global shortcut unregister failed: {}", *error);
        }
      }
      shortcut_.registered = false;
      shortcut_.error.reset();
    }
    shortcut_.wanted = enabled;
    shortcut_.accelerator_label = std::string(services::kShortcutLabel);
    copy = shortcut_;
  }
  // Sent from the copy after the lock is released, so a listener that asks for the status does not
  // block on the mutex.
  events.emit("quick-actions:shortcut-status", copy.to_json());
  return copy;
}

services::GlobalShortcutStatus QuickActionsState::shortcut_status(ipc::EventSink& events) {
  services::GlobalShortcutStatus snapshot;
  {
    std::lock_guard lock(shortcut_mutex_);
    snapshot = shortcut_;
  }
  // The lock must be free by now, since set_shortcut_enabled takes it again. A plain status query
  // can thus register the shortcut and emit a status event.
  if (snapshot.wanted && !snapshot.registered) return set_shortcut_enabled(true, events);
  return snapshot;
}

void QuickActionsState::on_shortcut_pressed(uint64_t now_ms, ipc::EventSink& events) {
  // The added one keeps 0 free for "never": a press at time 0 is stored as 1.
  if (!services::accept_shortcut_press(last_fire_, now_ms + 1)) return;
  events.emit_to("main", "tracking:request-toggle", {{"source", "shortcut"}});
}

}  // namespace vantory
