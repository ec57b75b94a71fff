#pragma once
// The tray icon (a StatusNotifier item through Ayatana AppIndicator) and its
// menu. Main thread only.
#include <gtk/gtk.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

typedef struct _AppIndicator AppIndicator;

namespace vantory::shell {

// Items made for the quick actions of the tray, not placed in the menu: the
// quick-actions service places, labels and removes them. Each holds a
// reference of its own (g_object_ref_sink), so it lives until the process ends.
struct TrayQuickActionHandles {
  GtkMenuShell* menu = nullptr;
  GtkWidget* tracking_item = nullptr;    // "tray_toggle_tracking", "Start tracking"
  GtkWidget* projects_header = nullptr;  // "tray_projects_header", "Start on", disabled
  GtkWidget* first_separator = nullptr;
  GtkWidget* second_separator = nullptr;
  std::array<GtkWidget*, 5> project_slots{};  // "tray_project_slot_0" … "_4", empty labels
};

// The id a tray item was made with ("" for separators).
std::string tray_item_id(GtkWidget* item);
// A menu item with an id that reports activations to the tray's handler.
GtkWidget* make_tray_item(std::string_view id, std::string_view label, bool enabled);

class Tray {
 public:
  using ItemFn = std::function<void(const std::string& id)>;

  // Builds the menu: "Open Vantory", "Open dashboard", "Show widget", a
  // separator, "Quit Vantory"; and the quick-action items (unplaced).
  explicit Tray(ItemFn on_item);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // Shows the icon, `icon_file` being a PNG; the middle click (the tray's
  // secondary activation) opens the main window like "Open Vantory".
  void show(const std::filesystem::path& icon_file);

  // Whether the icon is registered with the desktop's tray (its StatusNotifier watcher).
  bool registered() const;

  TrayQuickActionHandles& quick_action_handles() { return handles_; }
  GtkMenu* menu() const { return menu_; }

 private:
  static void on_activate(GtkMenuItem* item, gpointer self);
  void build_indicator();
  static gboolean on_registration_check(gpointer self);

  // The indicator library watches for the tray's watcher and gets its own bus connection
  // at once, both in the background; when the watcher is seen first (a busy start-up),
  // it asks the watcher with no connection and never registers. The check below sees
  // such an indicator (not registered while a watcher is there) and builds it again,
  // after 2 s, then after twice as long each time (a registration slowed by a busy
  // machine is not cut short again and again), five times at most.
  static constexpr guint kFirstRegistrationCheckSeconds = 2;
  static constexpr int kMaxRegistrationChecks = 5;
  std::string icon_folder_, icon_name_;
  guint registration_check_ = 0;
  int registration_checks_ = 0;

  ItemFn on_item_;
  GtkMenu* menu_ = nullptr;
  GtkWidget* restore_item_ = nullptr;
  TrayQuickActionHandles handles_;
  AppIndicator* indicator_ = nullptr;
};

}  // namespace vantory::shell
