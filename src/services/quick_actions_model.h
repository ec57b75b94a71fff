#pragma once
// The tray's quick-action block as plain values: the model the tracker window
// sends, the slot selection, the labels, the block it asks for and the menu
// changes from one block to the next. No menu is touched here.
//
//   model {ready, tracking, projects…} ──desired_tray_block──▶ block
//   (old block, new block) ──tray_changes──▶ [show / hide / text / enabled]
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantory::services {

struct TrayProjectItem {
  std::string id;
  std::string name;
};

struct TrayQuickActionsModel {
  bool tracking_ready = false;
  bool is_tracking = false;
  bool on_break = false;
  std::optional<std::string> active_project_name;
  std::vector<TrayProjectItem> projects;
};

// Reads the `model` argument (object or array form); throws ipc::RecordError.
TrayQuickActionsModel read_tray_quick_actions_model(const nlohmann::json& value);

inline constexpr size_t kTraySlots = 5;

// 1 to 64 bytes of ASCII letters, digits, '-' and '_'.
bool is_valid_slot_id(std::string_view id);
// The first five items with valid, distinct ids, in order.
std::vector<TrayProjectItem> select_tray_project_slots(const std::vector<TrayProjectItem>& projects);
// A project name as a menu label: control characters out, white space
// collapsed, "Untitled project" for nothing, 32 characters at most, "&" doubled.
std::string tray_project_label(std::string_view name);

// What the block shows. Present texts mean shown items.
struct TrayBlock {
  std::optional<std::string> tracking_text;
  bool tracking_enabled = false;
  std::optional<std::string> header_text;
  std::vector<std::string> slot_labels;
  bool operator==(const TrayBlock&) const = default;
};
TrayBlock desired_tray_block(const TrayQuickActionsModel& model, const std::vector<TrayProjectItem>& slots);

// One item of the block.
struct TrayItemRef {
  enum class Kind { Tracking, Header, SeparatorA, SeparatorB, Slot } kind;
  size_t slot = 0;
  bool operator==(const TrayItemRef&) const = default;
};

struct TrayChange {
  enum class Kind { Show, Hide, SetText, SetEnabled } kind;
  TrayItemRef item;
  std::string text;
  bool enabled = false;
  bool operator==(const TrayChange&) const = default;
};
std::vector<TrayChange> tray_changes(const TrayBlock& before, const TrayBlock& after);

// The block's items in menu order, as `block` shows them.
std::vector<TrayItemRef> tray_block_items(const TrayBlock& block);

}  // namespace vantory::services
