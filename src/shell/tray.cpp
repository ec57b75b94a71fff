/*
 * Builds the tray menu and a set of detached quick-action items, then shows an indicator icon that
 * opens the menu. Items that react to a click carry their id as object data, which one shared
 * handler reads back and passes to the callback given at construction. Once the icon is shown, a
 * chain of one-shot timers checks its connection and rebuilds it when a watcher is present but the
 * icon is not registered. The timers hold a bare pointer to the tray, so destruction cancels the
 * pending one first.
 */
#include "shell/tray.h"

#include <libayatana-appindicator/app-indicator.h>

#include <fmt/format.h>

#include "app/log.h"

namespace vantory::shell {
namespace {
constexpr const char* kIdKey = "vantory-tray-id";
}

std::string tray_item_id(GtkWidget* item) {
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kIdKey));
  return id ? id : "";
}

GtkWidget* make_tray_item(std::string_view id, std::string_view label, bool enabled) {
  GtkWidget* item = gtk_menu_item_new_with_label(std::string(label).c_str());
  // The item owns this copy and g_free releases it with the item, so the caller's view may die
  // right after the call.
  g_object_set_data_full(G_OBJECT(item), kIdKey, g_strdup(std::string(id).c_str()), g_free);
  gtk_widget_set_sensitive(item, enabled);
  gtk_widget_show(item);
  return item;
}

Tray::Tray(ItemFn on_item) : on_item_(std::move(on_item)) {
  menu_ = GTK_MENU(g_object_ref_sink(gtk_menu_new()));
  auto append = [this](GtkWidget* item) {
    if (!tray_item_id(item).empty()) g_signal_connect(item, "activate", G_CALLBACK(on_activate), this);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
    return item;
  };
  // Kept because build_indicator names it again as the middle-click target on each rebuild.
  restore_item_ = append(make_tray_item("tray_restore", "Open Vantory", true));
  append(make_tray_item("tray_dashboard", "Open dashboard", true));
  append(make_tray_item("tray_show_widget", "Show widget", true));
  GtkWidget* separator = gtk_separator_menu_item_new();
  gtk_widget_show(separator);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_), separator);
  append(make_tray_item("tray_quit", "Quit Vantory", true));

  // Taking an item out of a menu drops the menu's reference, so the tray's own one lets it be
  // removed and placed again; the destructor gives it back.
  auto keep = [this](GtkWidget* item) {
    g_object_ref_sink(item);
    if (!tray_item_id(item).empty()) g_signal_connect(item, "activate", G_CALLBACK(on_activate), this);
    return item;
  };
  handles_.menu = GTK_MENU_SHELL(menu_);
  handles_.tracking_item = keep(make_tray_item("tray_toggle_tracking", "Start tracking", true));
  handles_.projects_header = keep(make_tray_item("tray_projects_header", "Start on", false));
  handles_.first_separator = keep(gtk_separator_menu_item_new());
  handles_.second_separator = keep(gtk_separator_menu_item_new());
  gtk_widget_show(handles_.first_separator);
  gtk_widget_show(handles_.second_separator);
  for (size_t i = 0; i < handles_.project_slots.size(); ++i) {
    handles_.project_slots[i] = keep(make_tray_item(fmt::format("tray_project_slot_{}", i), "", true));
  }
}

Tray::~Tray() {
  if (registration_check_) g_source_remove(registration_check_);
  if (indicator_) g_object_unref(indicator_);
  for (GtkWidget* item :
       {handles_.tracking_item, handles_.projects_header, handles_.first_separator, handles_.second_separator}) {
    g_object_unref(item);
  }
  for (GtkWidget* slot : handles_.project_slots) g_object_unref(slot);
  g_object_unref(menu_);
}

void Tray::show(const std::filesystem::path& icon_file) {
  // The indicator wants a folder and a name without extension: /a/b/icon.png gives /a/b and icon.
  // Members keep both for a rebuild.
  icon_folder_ = icon_file.parent_path().string();
  icon_name_ = icon_file.stem().string();
  build_indicator();
  registration_check_ = g_timeout_add_seconds(kFirstRegistrationCheckSeconds, on_registration_check, this);
}

// Overwrites indicator_ without releasing it, so a rebuild must drop the old object beforehand.
void Tray::build_indicator() {
  indicator_ = app_indicator_new_with_path("vantory-tray", icon_name_.c_str(),
                                           APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon_folder_.c_str());
  app_indicator_set_title(indicator_, "Vantory");
  app_indicator_set_menu(indicator_, menu_);
  app_indicator_set_secondary_activate_target(indicator_, restore_item_);
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
}

bool Tray::registered() const {
  gboolean connected = FALSE;
  if (indicator_) g_object_get(indicator_, "connected", &connected, nullptr);
  return connected;
}

namespace {
// Whether some process owns the tray's watcher name on the session bus.
bool tray_watcher_present() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  // Blocks the caller for up to 1000 ms; an error or timeout gives no reply, which counts as no
  // watcher.
  GVariant* reply =
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", g_variant_new("(s)", "org.kde.StatusNotifierWatcher"),
                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  g_object_unref(bus);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}
}  // namespace

gboolean Tray::on_registration_check(gpointer data) {
  auto* self = static_cast<Tray*>(data);
  // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten now; the destructor would
  // otherwise remove a source that is gone.
  self->registration_check_ = 0;
  if (self->registered() || ++self->registration_checks_ > kMaxRegistrationChecks) return G_SOURCE_REMOVE;
  // Without a watcher there is nothing to register with: the library shows its fallback
  // icon and registers by itself once a watcher comes.
  if (tray_watcher_present()) {
    log::info("[shell] the tray icon is not registered with the tray; building it again");
    // Disposed first: a reference the library still holds (its pending watcher call) would
    // otherwise keep the old item's objects exported at the path the new one needs.
    g_object_run_dispose(G_OBJECT(self->indicator_));
    g_object_unref(self->indicator_);
    self->build_indicator();
  }
  // The count was raised above, so the wait after the initial 2 s is 2 << 1 = 4 s, then 8, 16, 32
  // and 64. The sixth check raises the count to 6 and stops without a rebuild.
  self->registration_check_ =
      g_timeout_add_seconds(kFirstRegistrationCheckSeconds << self->registration_checks_, on_registration_check, self);
  return G_SOURCE_REMOVE;
}

void Tray::on_activate(GtkMenuItem* item, gpointer data) {
  auto* self = static_cast<Tray*>(data);
  std::string id = tray_item_id(GTK_WIDGET(item));
  if (!id.empty() && self->on_item_) self->on_item_(id);
}

}  // namespace vantory::shell
