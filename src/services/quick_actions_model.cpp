/*
 * Turns the window's JSON model into plain values, and those into a tray block and the changes
 * between two blocks. The path runs from read_tray_quick_actions_model through
 * select_tray_project_slots to desired_tray_block, which gets its project labels from
 * tray_project_label; tray_changes then compares two blocks, and tray_block_items gives the menu
 * order of one. Text is trimmed and cut as code points rather than bytes, so a cut does not split
 * a UTF-8 sequence. The functions keep no state between calls.
 */
#include "services/quick_actions_model.h"

#include <fmt/format.h>

#include "ipc/record_reader.h"

namespace vantory::services {
namespace {

using ipc::RecordMember;

TrayProjectItem read_project(const nlohmann::json& value) {
  TrayProjectItem item;
  const RecordMember members[] = {
      {"id", true, [&](const nlohmann::json& v) { item.id = ipc::read_string(v); }},
      {"name", true, [&](const nlohmann::json& v) { item.name = ipc::read_string(v); }},
  };
  ipc::read_record(value, "TrayProjectItem", members);
  return item;
}

// Decodes one UTF-8 scalar at `i`; invalid bytes count as one U+FFFD.
char32_t next_scalar(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The top bits of the first byte give the length: 110 means two bytes, 1110 three, 11110 four.
  // Zero marks a byte that cannot start a sequence.
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  // A sequence cut off by the end of the text also lands here. One byte is always consumed, so the
  // callers' loops come to an end.
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the first byte, 0x0F for three bytes. E2 80 A6 gives 2,
  // then 0x80, then 0x2026.
  char32_t cp = len == 1 ? c : c & (0x7F >> len);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return cp;
}

// The reverse of next_scalar, choosing the shortest form for the value: U+00B7 becomes C2 B7.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Some of these, such as tab and U+0085, are control characters too, so tray_project_label has to
// ask this before is_control.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string trimmed(std::string_view s) {
  std::vector<char32_t> cps;
  for (size_t i = 0; i < s.size();) cps.push_back(next_scalar(s, i));
  size_t a = 0, b = cps.size();
  while (a < b && is_white_space(cps[a])) ++a;
  while (b > a && is_white_space(cps[b - 1])) --b;
  std::string out;
  for (size_t i = a; i < b; ++i) append_utf8(out, cps[i]);
  return out;
}

}  // namespace

TrayQuickActionsModel read_tray_quick_actions_model(const nlohmann::json& value) {
  TrayQuickActionsModel m;
  const RecordMember members[] = {
      {"trackingReady", true, [&](const nlohmann::json& v) { m.tracking_ready = ipc::read_bool(v); }},
      {"isTracking", true, [&](const nlohmann::json& v) { m.is_tracking = ipc::read_bool(v); }},
      {"onBreak", true, [&](const nlohmann::json& v) { m.on_break = ipc::read_bool(v); }},
      {"activeProjectName", false, [&](const nlohmann::json& v) { m.active_project_name = ipc::read_opt_string(v); }},
      {"projects", true,
       [&](const nlohmann::json& v) {
         // Checked by hand because the loop below would accept other types: an object would yield
         // its values and null would yield nothing.
         if (!v.is_array()) throw ipc::RecordError{fmt::format("invalid type: {}, expected a sequence", v.type_name())};
         for (const nlohmann::json& item : v) m.projects.push_back(read_project(item));
       }},
  };
  ipc::read_record(value, "TrayQuickActionsModel", members);
  return m;
}

bool is_valid_slot_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::vector<TrayProjectItem> select_tray_project_slots(const std::vector<TrayProjectItem>& projects) {
  std::vector<TrayProjectItem> kept;
  for (const TrayProjectItem& p : projects) {
    if (kept.size() == kTraySlots) break;
    if (!is_valid_slot_id(p.id)) continue;
    bool seen = false;
    // The first item with an id wins. Skipped items use up no slot: the ids "a", "a", "x y", "b"
    // fill two slots, "a" and "b".
    for (const TrayProjectItem& k : kept) seen = seen || k.id == p.id;
    if (!seen) kept.push_back(p);
  }
  return kept;
}

std::string tray_project_label(std::string_view name) {
  // Control characters out (white-space ones stay), then collapse white space.
  std::vector<std::vector<char32_t>> words(1);
  for (size_t i = 0; i < name.size();) {
    char32_t c = next_scalar(name, i);
    if (is_white_space(c)) {
      // A new word starts only when the last one has characters, so leading white space adds
      // nothing and a run of it makes one gap.
      if (!words.back().empty()) words.emplace_back();
      continue;
    }
    // Dropped without ending the word: "a", U+0001, "b" becomes "ab".
    if (is_control(c)) continue;
    words.back().push_back(c);
  }
  // Trailing white space, or a name without any usable character, leaves an empty last word.
  if (words.back().empty()) words.pop_back();
  if (words.empty()) return "Untitled project";
  std::vector<char32_t> joined;
  for (size_t w = 0; w < words.size(); ++w) {
    if (w) joined.push_back(U' ');
    joined.insert(joined.end(), words[w].begin(), words[w].end());
  }
  // A label of 32 characters stays whole; one of 33 becomes its first 31 and an ellipsis.
  if (joined.size() > 32) {
    joined.resize(31);
    joined.push_back(U'\u2026');
  }
  std::string out;
  for (char32_t c : joined) {
    append_utf8(out, c);
    // Doubled after the cut, so the limit counts the name's own characters and a pair is never
    // split. The result can therefore be longer than 32.
    if (c == U'&') out += '&';
  }
  return out;
}

TrayBlock desired_tray_block(const TrayQuickActionsModel& model, const std::vector<TrayProjectItem>& slots) {
  TrayBlock block;
  // The empty block has no texts, which makes tray_changes hide whatever was shown before.
  if (!model.tracking_ready) return block;
  std::optional<std::string> active;
  // Blank names are sorted out first, since tray_project_label would turn them into "Untitled
  // project" and show that as the active one.
  if (model.active_project_name && !trimmed(*model.active_project_name).empty()) {
    active = tray_project_label(*model.active_project_name);
  }
  constexpr std::string_view dot = " \u00B7 ";
  block.tracking_enabled = true;
  if (!model.is_tracking) {
    block.tracking_text = active ? fmt::format("Start tracking{}{}", dot, *active) : "Start tracking";
  } else if (model.on_break) {
    block.tracking_text = fmt::format("Stop tracking{}On a break", dot);
    // During a break the item stays visible but cannot be clicked.
    block.tracking_enabled = false;
  } else {
    block.tracking_text = active ? fmt::format("Stop tracking{}{}", dot, *active) : "Stop tracking";
  }
  for (const TrayProjectItem& slot : slots) block.slot_labels.push_back(tray_project_label(slot.name));
  // The header exists exactly when there are slots; tray_block_items relies on this and lists
  // slots only below a header.
  if (!block.slot_labels.empty()) block.header_text = model.is_tracking ? "Switch to" : "Start on";
  return block;
}

// A shown item also gets its text, as it may still carry an old one. Separators have no changes of
// their own: they come and go with the tracking item and the header, whose Show or Hide makes the
// refresh rebuild the block. Labels A, B becoming A, C, D give SetText for slot 1, then Show and
// SetText for slot 2.
std::vector<TrayChange> tray_changes(const TrayBlock& before, const TrayBlock& after) {
  using K = TrayChange::Kind;
  const TrayItemRef tracking{TrayItemRef::Kind::Tracking}, header{TrayItemRef::Kind::Header};
  std::vector<TrayChange> out;
  if (!before.tracking_text && after.tracking_text) {
    out.push_back({K::Show, tracking});
    out.push_back({K::SetText, tracking, *after.tracking_text});
    out.push_back({K::SetEnabled, tracking, {}, after.tracking_enabled});
  } else if (before.tracking_text && !after.tracking_text) {
    out.push_back({K::Hide, tracking});
  } else if (before.tracking_text && after.tracking_text) {
    if (*before.tracking_text != *after.tracking_text) out.push_back({K::SetText, tracking, *after.tracking_text});
    if (before.tracking_enabled != after.tracking_enabled) {
      out.push_back({K::SetEnabled, tracking, {}, after.tracking_enabled});
    }
  }
  if (!before.header_text && after.header_text) {
    out.push_back({K::Show, header});
    out.push_back({K::SetText, header, *after.header_text});
  } else if (before.header_text && !after.header_text) {
    out.push_back({K::Hide, header});
  } else if (before.header_text && after.header_text && *before.header_text != *after.header_text) {
    out.push_back({K::SetText, header, *after.header_text});
  }
  size_t old_count = before.slot_labels.size(), new_count = after.slot_labels.size();
  // Labels beyond kTraySlots would be ignored, so the blocks must be built from a selection that
  // keeps to that limit.
  for (size_t i = 0; i < kTraySlots; ++i) {
    TrayItemRef slot{TrayItemRef::Kind::Slot, i};
    if (i < old_count && i >= new_count) {
      out.push_back({K::Hide, slot});
    } else if (i < old_count && i < new_count) {
      if (before.slot_labels[i] != after.slot_labels[i]) out.push_back({K::SetText, slot, after.slot_labels[i]});
    } else if (i >= old_count && i < new_count) {
      out.push_back({K::Show, slot});
      out.push_back({K::SetText, slot, after.slot_labels[i]});
    }
  }
  return out;
}

std::vector<TrayItemRef> tray_block_items(const TrayBlock& block) {
  std::vector<TrayItemRef> items;
  if (block.tracking_text) items.push_back({TrayItemRef::Kind::Tracking});
  if (block.header_text) {
    items.push_back({TrayItemRef::Kind::SeparatorA});
    items.push_back({TrayItemRef::Kind::Header});
    for (size_t i = 0; i < block.slot_labels.size(); ++i) items.push_back({TrayItemRef::Kind::Slot, i});
  }
  // The closing separator depends on the tracking item alone, so it is there even without
  // projects.
  if (block.tracking_text) items.push_back({TrayItemRef::Kind::SeparatorB});
  return items;
}

}  // namespace vantory::services
