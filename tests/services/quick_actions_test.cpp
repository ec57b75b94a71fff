// The tray's quick-action block, its menu events and the global shortcut.
#include <gtest/gtest.h>

#include <map>

#include "ipc/events.h"
#include "ipc/record_reader.h"
#include "services/quick_actions.h"

namespace vantory::services {
namespace {

using nlohmann::json;

// One emitted event. The target is a window label, or "*" when the event went to every window.
struct Sent {
  std::string target, event;
  json payload;
};

class RecordingSink : public ipc::EventSink {
 public:
  // The name is copied into a string because a string_view need not outlive the call.
  void emit(std::string_view event, const json& payload) override {
    sent.push_back({"*", std::string(event), payload});
  }
  void emit_to(std::string_view label, std::string_view event, const json& payload) override {
    sent.push_back({std::string(label), std::string(event), payload});
  }
  std::vector<Sent> sent;
};

// These names are the keys that the fake menu uses in its order, texts and calls, and that the
// tests compare against. A slot carries its zero-based index, so the first project is slot0.
std::string name_of(TrayItemRef item) {
  switch (item.kind) {
    case TrayItemRef::Kind::Tracking: return "tracking";
    case TrayItemRef::Kind::Header: return "header";
    case TrayItemRef::Kind::SeparatorA: return "sepA";
    case TrayItemRef::Kind::SeparatorB: return "sepB";
    case TrayItemRef::Kind::Slot: return "slot" + std::to_string(item.slot);
  }
  return "?";
}

// A menu of names: the block's items followed by the fixed "fixed" item.
class FakeMenu : public TrayMenuPort {
 public:
  // The lists belong to the Harness, not to the menu, so a test can still read them after the menu
  // has been moved into the state.
  std::vector<std::string>* order;
  std::map<std::string, std::string>* texts;
  std::vector<std::string>* calls;
  // The name of an item whose text change is to be refused. Only set_text looks at it; the other
  // operations succeed regardless.
  std::optional<std::string> fail_on;

  // An empty result means success and a string is the error. The call is logged before the
  // refusal, so a refused change shows up in calls but leaves texts as it was.
  std::optional<std::string> set_text(TrayItemRef item, const std::string& text) override {
    calls->push_back("text " + name_of(item));
    if (fail_on && *fail_on == name_of(item)) return "menu refused";
    (*texts)[name_of(item)] = text;
    return std::nullopt;
  }
  std::optional<std::string> set_enabled(TrayItemRef item, bool enabled) override {
    calls->push_back(std::string(enabled ? "enable " : "disable ") + name_of(item));
    return std::nullopt;
  }
  std::optional<std::string> remove(TrayItemRef item) override {
    calls->push_back("remove " + name_of(item));
    std::erase(*order, name_of(item));
    return std::nullopt;
  }
  // The position counts from the top of the whole menu, fixed item included, and must not exceed
  // the current number of items. Inserting at 0 therefore puts an item above "fixed".
  std::optional<std::string> insert(TrayItemRef item, size_t position) override {
    calls->push_back("insert " + name_of(item) + "@" + std::to_string(position));
    order->insert(order->begin() + static_cast<long>(position), name_of(item));
    return std::nullopt;
  }
};

// The lists are declared before the state, so they are destroyed after it and the menu that the
// state owns never points at dead lists.
struct Harness {
  std::vector<std::string> order{"fixed"};
  std::map<std::string, std::string> texts;
  std::vector<std::string> calls;
  FakeMenu* menu = nullptr;
  QuickActionsState state{"Ctrl+Alt+Shift+L", std::chrono::steady_clock::now()};
  RecordingSink sink;
  Harness() {
    auto m = std::make_unique<FakeMenu>();
    m->order = &order;
    m->texts = &texts;
    m->calls = &calls;
    // The plain pointer is taken before the move, which leaves m null. It lets a test set fail_on
    // once the state owns the menu.
    menu = m.get();
    state.install_tray_handles(std::move(m));
  }
};

// Builds the model by position, so the arguments must stay in the order of its fields.
TrayQuickActionsModel model(bool ready, bool tracking, bool on_break, std::optional<std::string> active,
                            std::vector<TrayProjectItem> projects) {
  return {ready, tracking, on_break, std::move(active), std::move(projects)};
}

// Runs of whitespace become one space, control characters vanish, and & is doubled because a menu
// takes a single one as a shortcut mark. Labels hold 32 characters: 32 digits stay whole, while 40
// become 31 plus an ellipsis. The accented case shows that letters are counted, not UTF-8 bytes.
// The split literals keep \x01 and \x7f from swallowing the letter that follows as another hex
// digit.
TEST(TrayLabels, CleanCollapseCutAndDoubleAmpersands) {
  struct Case {
    const char* name;
    const char* label;
  } cases[] = {
      {"  Alpha \t& Beta  ", "Alpha && Beta"},
      {"", "Untitled project"},
      {" \n\t ", "Untitled project"},
      {"a\x01"
       "b\x7f"
       "c",
       "abc"},
      {"1234567890123456789012345678901234567890", "1234567890123456789012345678901\u2026"},
      {"12345678901234567890123456789012", "12345678901234567890123456789012"},
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u2026"},
  };
  for (const Case& c : cases) EXPECT_EQ(tray_project_label(c.name), c.label) << c.name;
}

// Refused entries do not use up a slot. The second "a", the ids with a space or a dot, the one of
// 65 characters and the empty one are skipped; a, b-1, c_2, d and e fill the five slots, and f
// finds none left.
TEST(TraySlots, FiveValidDistinctIdsInOrder) {
  std::vector<TrayProjectItem> projects = {
      {"a", "A"},   {"a", "dup"}, {"has space", "x"}, {"dot.ted", "x"}, {std::string(65, 'x'), "x"},
      {"b-1", "B"}, {"c_2", "C"}, {"", "x"},          {"d", "D"},       {"e", "E"},
      {"f", "F"}};
  std::vector<std::string> ids;
  for (const auto& p : select_tray_project_slots(projects)) ids.push_back(p.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b-1", "c_2", "d", "e"}));
  // 64 characters is the longest id allowed, one less than the refused one above.
  EXPECT_TRUE(is_valid_slot_id(std::string(64, 'z')));
}

// A blank active name counts as no project here and does not become "Untitled project". A break
// matters only while tracking: it then replaces the project name and disables the item.
TEST(TrayBlock, TrackingTextsAndHeader) {
  struct Case {
    bool tracking, on_break;
    std::optional<std::string> active;
    const char* text;
    bool enabled;
  } cases[] = {
      {false, false, std::nullopt, "Start tracking", true},
      {false, true, "  ", "Start tracking", true},
      {false, false, "Alpha", "Start tracking \u00b7 Alpha", true},
      {true, true, "Alpha", "Stop tracking \u00b7 On a break", false},
      {true, false, std::nullopt, "Stop tracking", true},
      {true, false, "A&B", "Stop tracking \u00b7 A&&B", true},
  };
  for (const Case& c : cases) {
    TrayBlock b = desired_tray_block(model(true, c.tracking, c.on_break, c.active, {}), {});
    EXPECT_EQ(b.tracking_text, c.text);
    EXPECT_EQ(b.tracking_enabled, c.enabled);
    // Without project slots there is no header, whatever the tracking state.
    EXPECT_FALSE(b.header_text);
  }
  std::vector<TrayProjectItem> slots = {{"p", "P"}};
  EXPECT_EQ(desired_tray_block(model(true, true, false, {}, slots), slots).header_text, "Switch to");
  EXPECT_EQ(desired_tray_block(model(true, false, false, {}, slots), slots).header_text, "Start on");
  // Until tracking is ready the block is the empty default, even with a running project and slots
  // to show.
  EXPECT_EQ(desired_tray_block(model(false, true, false, "A", slots), slots), TrayBlock{});
}

TEST(TrayRefresh, BuildsTheBlockAboveTheFixedItemsAndChangesOnlyWhatDiffers) {
  Harness h;
  auto two = model(true, false, false, "Alpha", {{"p1", "One"}, {"p2", "Two"}});
  EXPECT_EQ(h.state.refresh(two), std::nullopt);
  EXPECT_EQ(h.order, (std::vector<std::string>{"tracking", "sepA", "header", "slot0", "slot1", "sepB", "fixed"}));
  EXPECT_EQ(h.texts["tracking"], "Start tracking \u00b7 Alpha");
  EXPECT_EQ(h.texts["header"], "Start on");
  EXPECT_EQ(h.texts["slot1"], "Two");

  // Clearing the log makes the next check cover only the second refresh.
  h.calls.clear();
  EXPECT_EQ(h.state.refresh(two), std::nullopt);
  EXPECT_TRUE(h.calls.empty()) << "the same model changes nothing";

  auto renamed = model(true, false, false, "Alpha", {{"p1", "One"}, {"p2", "Deux"}});
  EXPECT_EQ(h.state.refresh(renamed), std::nullopt);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"text slot1"})) << "only the label changes";

  h.calls.clear();
  auto three = model(true, false, false, "Alpha", {{"p1", "One"}, {"p2", "Deux"}, {"p3", "Three"}});
  EXPECT_EQ(h.state.refresh(three), std::nullopt);
  // The new slot gets its text first, while still hidden. Then the block is taken out and inserted
  // again, so the items keep their order above "fixed".
  EXPECT_EQ(h.calls.front(), "text slot2");
  EXPECT_EQ(h.calls[1], "remove tracking") << "a shown item moves the whole block";
  EXPECT_EQ(h.order,
            (std::vector<std::string>{"tracking", "sepA", "header", "slot0", "slot1", "slot2", "sepB", "fixed"}));

  // A model that is not ready removes the whole block and leaves only the fixed item.
  EXPECT_EQ(h.state.refresh(model(false, false, false, {}, {})), std::nullopt);
  EXPECT_EQ(h.order, (std::vector<std::string>{"fixed"}));
}

TEST(TrayRefresh, AFailedChangeKeepsTheOldSnapshotAndIsRetried) {
  Harness h;
  auto one = model(true, false, false, {}, {{"p1", "One"}});
  h.menu->fail_on = "slot0";
  // The refresh hands back the menu's own error text.
  EXPECT_EQ(h.state.refresh(one), "menu refused");
  h.menu->fail_on.reset();
  h.calls.clear();
  // If the failed refresh had stored the model as applied, this one would find no difference and
  // make no calls, as with the repeated model in the test above.
  EXPECT_EQ(h.state.refresh(one), std::nullopt);
  EXPECT_FALSE(h.calls.empty()) << "the same model is applied again";
  EXPECT_EQ(h.texts["slot0"], "One");
}

TEST(TrayMenuEvents, RequestsGoToTheTrackerWindow) {
  Harness h;
  // The projects are given but tracking is not ready, so the clicks below are dropped for that
  // reason and not for want of a project.
  h.state.refresh(model(false, false, false, {}, {{"p1", "One"}, {"p2", "Two"}}));
  h.state.handle_menu_event("tray_project_slot_0", h.sink);
  h.state.handle_menu_event("tray_toggle_tracking", h.sink);
  EXPECT_TRUE(h.sink.sent.empty()) << "nothing while the tracker is not ready";

  h.state.refresh(model(true, false, false, {}, {{"p1", "One"}, {"p2", "Two"}}));
  struct Case {
    const char* id;
    // Empty means that the menu id must send nothing.
    std::optional<std::string> project;
  } cases[] = {{"tray_project_slot_1", "p2"}, {"tray_project_slot_+0", "p1"},
               {"tray_project_slot_-1", {}},  {"tray_project_slot_", {}},
               {"tray_project_slot_x", {}},   {"tray_project_slot_7", {}},
               {"tray_project_slot_1x", {}},  {"tray_other", {}}};
  // The number after the prefix picks the project: slot 1 is p2. A leading plus is accepted, so +0
  // is p1. A minus, no digits, letters, trailing characters, or an index past the two projects
  // send nothing.
  for (const Case& c : cases) {
    h.sink.sent.clear();
    h.state.handle_menu_event(c.id, h.sink);
    if (!c.project) {
      EXPECT_TRUE(h.sink.sent.empty()) << c.id;
      continue;
    }
    ASSERT_EQ(h.sink.sent.size(), 1u) << c.id;
    EXPECT_EQ(h.sink.sent[0].target, "main");
    EXPECT_EQ(h.sink.sent[0].event, "tracking:request-project-switch");
    EXPECT_EQ(h.sink.sent[0].payload, (json{{"projectId", *c.project}, {"source", "tray"}}));
  }
  h.sink.sent.clear();
  h.state.handle_menu_event("tray_toggle_tracking", h.sink);
  ASSERT_EQ(h.sink.sent.size(), 1u);
  EXPECT_EQ(h.sink.sent[0].event, "tracking:request-toggle");
  EXPECT_EQ(h.sink.sent[0].payload, (json{{"source", "tray"}}));
}

TEST(TrayHandles, OnlyTheFirstSetIsKept) {
  Harness h;
  std::vector<std::string> other_order, other_calls;
  std::map<std::string, std::string> other_texts;
  auto second = std::make_unique<FakeMenu>();
  second->order = &other_order;
  second->texts = &other_texts;
  second->calls = &other_calls;
  h.state.install_tray_handles(std::move(second));
  h.state.refresh(model(true, false, false, {}, {}));
  // The second menu was never called, so the refresh went to the one installed by the Harness.
  EXPECT_TRUE(other_calls.empty());
  EXPECT_FALSE(h.calls.empty());
}

// A refused press does not restart the wait: after 1000, the press at 1500 is dropped, yet 1700 is
// taken because it is 700 ms after 1000. The limit itself passes, so 1600 is accepted and 1599 is
// not. A time before the last one is taken at once, so 4000 follows 5000, 4300 is too soon and
// 4600 passes.
TEST(ShortcutDebounce, SixHundredMillisecondsFromTheLastAcceptedPressOnTheSameClock) {
  struct Case {
    std::vector<uint64_t> presses;
    std::vector<uint64_t> accepted;
  } cases[] = {{{1000, 1599}, {1000}},
               {{1000, 1500, 1700}, {1000, 1700}},
               {{1000, 1600}, {1000, 1600}},
               // The clock started again: the press is taken and the debounce runs from it.
               {{5000, 4000, 4300, 4600}, {5000, 4000, 4600}}};
  for (const Case& c : cases) {
    // Holds the time of the last accepted press, so each case needs its own, starting at zero.
    std::atomic<uint64_t> last{0};
    std::vector<uint64_t> got;
    for (uint64_t t : c.presses) {
      if (accept_shortcut_press(last, t)) got.push_back(t);
    }
    EXPECT_EQ(got, c.accepted);
  }
  Harness h;
  h.state.on_shortcut_pressed(1000, h.sink);
  // Only 200 ms after the first press, so a single event reaches the main window.
  h.state.on_shortcut_pressed(1200, h.sink);
  ASSERT_EQ(h.sink.sent.size(), 1u);
  EXPECT_EQ(h.sink.sent[0].target, "main");
  EXPECT_EQ(h.sink.sent[0].payload, (json{{"source", "shortcut"}}));
}

class FakeShortcut : public ShortcutPort {
 public:
  // While taken is set, registering fails, as it does when the key combination is already in use.
  bool taken = false, registered = false;
  int registers = 0, unregisters = 0;
  bool is_registered() override { return registered; }
  // Counts attempts, not successes, so a refused registration counts as well.
  std::optional<std::string> register_shortcut() override {
    ++registers;
    if (taken) return "taken";
    registered = true;
    return std::nullopt;
  }
  std::optional<std::string> unregister_shortcut() override {
    ++unregisters;
    registered = false;
    return std::nullopt;
  }
};

TEST(GlobalShortcut, TakenThenRetriedOnRead) {
  Harness h;
  auto port = std::make_unique<FakeShortcut>();
  // The state owns the port after the move; this pointer lets the test change taken and read the
  // counters.
  FakeShortcut* fake = port.get();
  h.state.set_shortcut_port(std::move(port));
  EXPECT_EQ(
      h.state.shortcut_status(h.sink).to_json(),
      (json{{"wanted", false}, {"registered", false}, {"acceleratorLabel", "Ctrl+Alt+Shift+L"}, {"error", nullptr}}));
  EXPECT_EQ(fake->registers, 0) << "not wanted: never registers";

  h.state.set_shortcut_enabled(false, h.sink);
  // Switching off a shortcut that was not registered leaves the port alone.
  EXPECT_EQ(fake->unregisters, 0);

  fake->taken = true;
  // A failed registration still leaves wanted set, and that is what makes a later read try again.
  // The status with its error goes to every window.
  GlobalShortcutStatus s = h.state.set_shortcut_enabled(true, h.sink);
  EXPECT_TRUE(s.wanted);
  EXPECT_FALSE(s.registered);
  EXPECT_EQ(s.error, "taken");
  EXPECT_EQ(h.sink.sent.back().event, "quick-actions:shortcut-status");
  EXPECT_EQ(h.sink.sent.back().target, "*");

  fake->taken = false;
  size_t before = h.sink.sent.size();
  // Reading the status is not passive: the shortcut is wanted but not registered, so the read
  // registers it, clears the error and sends the new status.
  s = h.state.shortcut_status(h.sink);
  EXPECT_TRUE(s.registered);
  EXPECT_EQ(s.error, std::nullopt);
  EXPECT_EQ(h.sink.sent.size(), before + 1) << "the retry tells every window";

  h.state.set_shortcut_enabled(true, h.sink);
  // The two attempts are the refused one and the retry on read; enabling again adds none.
  EXPECT_EQ(fake->registers, 2) << "already registered: nothing new";
  s = h.state.set_shortcut_enabled(false, h.sink);
  EXPECT_EQ(fake->unregisters, 1);
  EXPECT_FALSE(s.registered || s.wanted);
}

TEST(GlobalShortcut, WithoutTheDesktopShellEnablingReportsWhy) {
  Harness h;
  // No port was set on this Harness. The wish is still recorded, and the status gives an error
  // instead of failing silently.
  GlobalShortcutStatus s = h.state.set_shortcut_enabled(true, h.sink);
  EXPECT_TRUE(s.wanted);
  EXPECT_FALSE(s.registered);
  EXPECT_TRUE(s.error.has_value());
}

TEST(TrayModel, ReadsObjectAndArrayForms) {
  // The active project name is left out here and reads as empty, while the other keys are
  // required, as the throws below show.
  TrayQuickActionsModel m = read_tray_quick_actions_model({{"trackingReady", true},
                                                           {"isTracking", false},
                                                           {"onBreak", false},
                                                           {"projects", {{{"id", "a"}, {"name", "A"}}}}});
  EXPECT_TRUE(m.tracking_ready);
  EXPECT_EQ(m.active_project_name, std::nullopt);
  ASSERT_EQ(m.projects.size(), 1u);
  EXPECT_EQ(m.projects[0].name, "A");
  // The array form gives the same fields by position, and each project is an id and name pair.
  m = read_tray_quick_actions_model(json::array({true, true, false, "X", json::array({json::array({"b", "B"})})}));
  EXPECT_EQ(m.active_project_name, "X");
  EXPECT_EQ(m.projects[0].id, "b");
  EXPECT_THROW(read_tray_quick_actions_model({{"trackingReady", true}}), ipc::RecordError);
  // A project without a name makes the whole model fail; it is not skipped.
  EXPECT_THROW(read_tray_quick_actions_model(
                   {{"trackingReady", true}, {"isTracking", false}, {"onBreak", false}, {"projects", {{{"id", "a"}}}}}),
               ipc::RecordError);
}

}  // namespace
}  // namespace vantory::services
