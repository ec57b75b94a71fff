/*
 * Answers desktop and process queries from public fields that a test fills in or changes at will.
 * Window ids link two containers: the stacking list and the map of facts; add() writes both, while
 * each query made here reads just one. A test that makes a window vanish therefore has to erase
 * its id from both. foreground() is inherited and joins the active id with its facts.
 */
#pragma once
// A desktop of scripted windows and processes for the widget services' tests.
// Not thread-safe: the services call it on one thread.
#include <algorithm>
#include <map>

#include "platform/desktop_windows.h"

namespace vantory::platform::fake {

class FakeDesktopWindows final : public DesktopWindows {
 public:
  // Only reported: a text here does not stop the other queries from answering.
  std::string why_unavailable;
  std::vector<WindowId> order;  // bottom first
  std::map<WindowId, WindowFacts> windows;
  std::vector<ScreenRect> monitor_list{{0, 0, 1920, 1080}};
  std::optional<WindowId> active;
  bool compositor = true;
  std::optional<std::string> raise_error;
  std::vector<WindowId> raised;

  // A viewable window of this process and rectangle, put on top.
  WindowId add(ScreenRect rect, uint32_t pid, bool above = false) {
    WindowFacts f;
    f.viewable = true;
    f.rect = rect;
    f.pid = pid;
    f.above = above;
    return add(f);
  }
  // Ids count up from 0x1000 and are not reused; the active window stays as it was.
  WindowId add(const WindowFacts& facts) {
    WindowId id = next_++;
    windows[id] = facts;
    order.push_back(id);
    return id;
  }

  std::string unavailable() override { return why_unavailable; }
  std::vector<WindowId> stacked_above(WindowId window) override {
    auto at = std::find(order.begin(), order.end(), window);
    if (at == order.end()) return {};
    // Bottom-first order makes the next entry the nearest above: in {A, B, C}, A gives {B, C} and
    // C gives an empty list.
    return {std::next(at), order.end()};
  }
  std::optional<WindowFacts> facts(WindowId window) override {
    auto it = windows.find(window);
    if (it == windows.end()) return std::nullopt;
    return it->second;
  }
  std::vector<ScreenRect> monitors() override { return monitor_list; }
  std::optional<WindowId> active_window() override { return active; }
  bool compositor_running() override { return compositor; }
  std::optional<std::string> raise(WindowId window) override {
    // A scripted refusal leaves both the order and the record of raises untouched.
    if (raise_error) return raise_error;
    raised.push_back(window);
    // Removing the id first keeps it in the list once: raising A in {A, B, C} gives {B, C, A}.
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
    order.push_back(window);
    return std::nullopt;
  }

 private:
  WindowId next_ = 0x1000;
};

// The two tables are independent, so a process can have a short name but no readable path.
class FakeProcessTable final : public ProcessTable {
 public:
  std::map<uint32_t, std::string> executables;
  std::map<uint32_t, std::string> names;
  uint32_t own = 4242;

  std::optional<std::string> executable(uint32_t pid) override { return lookup(executables, pid); }
  std::optional<std::string> command_name(uint32_t pid) override { return lookup(names, pid); }
  uint32_t own_pid() override { return own; }

 private:
  static std::optional<std::string> lookup(const std::map<uint32_t, std::string>& table, uint32_t pid) {
    auto it = table.find(pid);
    if (it == table.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace vantory::platform::fake
