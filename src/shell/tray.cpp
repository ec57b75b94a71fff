#include "shell/tray.h"

#include <libayatana-appindicator/app-indicator.h>

#include <fmt/format.h>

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
  restore_item_ = append(make_tray_item("tray_restore", "Open Vantory", true));
  append(make_tray_item("tray_dashboard", "Open dashboard", true));
  append(make_tray_item("tray_show_widget", "Show widget", true));
  GtkWidget* separator = gtk_separator_menu_item_new();
  gtk_widget_show(separator);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_), separator);
  append(make_tray_item("tray_quit", "Quit Vantory", true));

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
  if (indicator_) g_object_unref(indicator_);
  for (GtkWidget* item :
       {handles_.tracking_item, handles_.projects_header, handles_.first_separator, handles_.second_separator}) {
    g_object_unref(item);
  }
  for (GtkWidget* slot : handles_.project_slots) g_object_unref(slot);
  g_object_unref(menu_);
}

void Tray::show(const std::filesystem::path& icon_file) {
  std::string folder = icon_file.parent_path().string();
  std::string name = icon_file.stem().string();
  indicator_ = app_indicator_new_with_path("vantory-tray", name.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                           folder.c_str());
  app_indicator_set_title(indicator_, "Vantory");
  app_indicator_set_menu(indicator_, menu_);
  app_indicator_set_secondary_activate_target(indicator_, restore_item_);
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
}

void Tray::on_activate(GtkMenuItem* item, gpointer data) {
  auto* self = static_cast<Tray*>(data);
  std::string id = tray_item_id(GTK_WIDGET(item));
  if (!id.empty() && self->on_item_) self->on_item_(id);
}

}  // namespace vantory::shell
