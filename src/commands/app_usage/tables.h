#pragma once
// The tables the application-usage commands name in SQL text they assemble.
// Names come only from this fixed map, never from a request.
#include <string_view>

namespace vantory::commands::app_usage {

enum class Table { AppEntries, AppCategoryMap, AppIcons, AutostartRules, TimeEntries };

constexpr std::string_view table_name(Table table) {
  switch (table) {
    case Table::AppEntries: return "app_entries";
    case Table::AppCategoryMap: return "app_category_map";
    case Table::AppIcons: return "app_icons";
    case Table::AutostartRules: return "autostart_rules";
    case Table::TimeEntries: return "time_entries";
  }
  return "";
}

}  // namespace vantory::commands::app_usage
