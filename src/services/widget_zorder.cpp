/*
 * Reports which windows cover the widget and whether an ordinary one is among them. The report
 * walks the windows stacked above it, keeps the viewable, large enough ones that overlap it, names
 * their processes and compares each with its nearest monitor to recognise full-screen windows. The
 * finished list decides the demoted flag, and only a demoted widget has its foreground process
 * looked up.
 */
#include "services/widget_zorder.h"

#include <algorithm>
#include <limits>

namespace vantory::services {
namespace {

using platform::ScreenRect;

std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

int64_t shared_area(const ScreenRect& a, const ScreenRect& b) {
  int64_t w = std::min(a.right(), b.right()) - std::max<int64_t>(a.x, b.x);
  int64_t h = std::min(a.bottom(), b.bottom()) - std::max<int64_t>(a.y, b.y);
  // Both sides must be positive, as two negative ones would multiply to a positive area.
  return w > 0 && h > 0 ? w * h : 0;
}

int64_t distance_squared(const ScreenRect& a, const ScreenRect& b) {
  // The gap along an axis is 0 where the ranges meet. Gaps of 3 and 4 give 25; no root is needed
  // because the values are only compared.
  int64_t dx = std::max<int64_t>({0, int64_t{b.x} - a.right(), int64_t{a.x} - b.right()});
  int64_t dy = std::max<int64_t>({0, int64_t{b.y} - a.bottom(), int64_t{a.y} - b.bottom()});
  return dx * dx + dy * dy;
}

}  // namespace

nlohmann::json WidgetZorderWindow::to_json() const {
  return {{"process", process}, {"topmost", topmost},   {"visible", visible},
          {"cloaked", cloaked}, {"overlaps", overlaps}, {"fullscreen", fullscreen}};
}

nlohmann::json WidgetZorderReport::to_json() const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& w : above) list.push_back(w.to_json());
  return {{"demoted", demoted}, {"above", std::move(list)}, {"foreground", foreground}};
}

std::string process_name(platform::ProcessTable& processes, uint32_t pid) {
  if (pid == 0) return "unknown";
  if (auto path = processes.executable(pid)) {
    // Without a slash the search gives npos, and adding one wraps to 0, so the whole text is kept.
    std::string name = path->substr(path->find_last_of('/') + 1);
    if (!name.empty()) return lower_ascii(std::move(name));
  }
  if (auto name = processes.command_name(pid)) return lower_ascii(*name);
  return "unknown";
}

// The comparisons are strict: rectangles that merely touch at an edge do not overlap.
bool rects_overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

std::optional<ScreenRect> nearest_monitor(const std::vector<ScreenRect>& monitors, const ScreenRect& rect) {
  std::optional<ScreenRect> best;
  int64_t best_area = 0;
  int64_t best_distance = std::numeric_limits<int64_t>::max();
  for (const ScreenRect& m : monitors) {
    int64_t area = shared_area(m, rect);
    int64_t distance = area > 0 ? 0 : distance_squared(m, rect);
    // The first monitor is always taken, so the result is empty only for an empty list. Any shared
    // area beats none, distance counts only while no monitor overlaps, and a tie keeps the earlier
    // one.
    if (!best || area > best_area || (best_area == 0 && area == 0 && distance < best_distance)) {
      best = m;
      best_area = area;
      best_distance = distance;
    }
  }
  return best;
}

WidgetZorderReport widget_zorder_report(platform::DesktopWindows& desktop, platform::ProcessTable& processes,
                                        std::optional<platform::WindowId> widget) {
  WidgetZorderReport report;
  if (!widget) return report;
  auto own = desktop.facts(*widget);
  if (!own || !own->rect) return report;
  std::optional<std::vector<ScreenRect>> monitors;
  size_t steps = 0;
  for (platform::WindowId id : desktop.stacked_above(*widget)) {
    // Skipped windows count as steps too, which bounds the walk even when nothing gets listed.
    if (++steps > kZorderMaxSteps || report.above.size() == kZorderMaxListed) break;
    auto f = desktop.facts(id);
    if (!f || !f->viewable || !f->rect) continue;
    const ScreenRect& r = *f->rect;
    if (r.width < kZorderMinSide || r.height < kZorderMinSide || !rects_overlap(r, *own->rect)) continue;
    // Asked for once, when the first window gets this far.
    if (!monitors) monitors = desktop.monitors();
    auto monitor = nearest_monitor(*monitors, r);
    WidgetZorderWindow w;
    w.process = process_name(processes, f->pid);
    w.topmost = f->above;
    // Only an exact match counts: a window one pixel short of its monitor is an ordinary one.
    w.fullscreen = monitor && *monitor == r;
    report.above.push_back(std::move(w));
  }

  // Nearest first: a full-screen window (a video, a presentation) may cover
  // the widget; an ordinary window may not.
  for (const auto& w : report.above) {
    if (w.fullscreen) break;
    // Topmost windows are passed over: a topmost window followed by an ordinary one demotes the
    // widget, a full-screen window followed by an ordinary one does not.
    if (!w.topmost) {
      report.demoted = true;
      break;
    }
  }
  if (report.demoted) {
    auto active = desktop.active_window();
    if (!active) {
      report.foreground = "none";
    } else {
      auto f = desktop.facts(*active);
      // An active window without facts gives pid 0 and so "unknown", distinct from "none" for no
      // active window.
      report.foreground = process_name(processes, f ? f->pid : 0);
    }
  }
  return report;
}

}  // namespace vantory::services
