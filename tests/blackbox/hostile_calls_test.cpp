// Malformed and hostile calls over every command of the command table,
// through vantory-host, as a hostile page could send them: wrong kinds,
// missing keys, huge and odd texts, path-like and SQL-like texts, numbers at
// the edges, nesting a few hundred levels deep, other window labels. Every
// reply must be a well-formed answer, the host must live through all of them,
// nothing may be written outside the data folder, and the folder must start
// again and answer afterwards. The run is deterministic (a fixed seed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ipc/command_table.h"
#include "support/host_process.h"

namespace vantory::test {
namespace {

namespace fs = std::filesystem;
using ipc::ArgKind;
using nlohmann::json;

constexpr uint32_t kSeed = 20261216;
constexpr int kRandomCallsPerCommand = 24;
// Deep, yet within the depth every JSON reader of the host accepts (kJsonDepthLimit,
// 256 for the whole line); deeper lines are refused whole and tested with it.
constexpr int kDeepNesting = 240;

// Commands left out, and why:
//   restart_app            in the app it ends the process and starts it again
//                          in place (the host answers that it needs the shell).
//   start_activity_monitoring, start_metrics_tracking
//                          start the input and idle probes of the desktop
//                          session; they are driven by the desktop tests.
const std::set<std::string> kLeftOut = {"restart_app", "start_activity_monitoring", "start_metrics_tracking"};

json nested_arrays(int depth) {
  json value = json::array({"bottom"});
  for (int i = 1; i < depth; ++i) value = json::array({std::move(value)});
  return value;
}

json nested_objects(int depth) {
  json value = {{"k", "bottom"}};
  for (int i = 1; i < depth; ++i) value = json{{"k", std::move(value)}};
  return value;
}

class HostileValues {
 public:
  HostileValues(const fs::path& outside, const std::string& marker) {
    std::string out = outside.string();
    texts_ = {"",
              " ",
              "\t\n\r",
              "local-user",
              "abc",
              "NaN",
              "null",
              "-1",
              "1e999",
              std::string("nul\0byte", 8),
              "\x01\x02\x7f",
              "\u202eevil\u202c",
              "e\u0301\u0301\u0301",
              "a\u200db\u200c\ufeff",
              "\U0001F600\U0001F468\u200d\U0001F469",
              "\uffff\U0010ffff",
              "'; DROP TABLE projects; --",
              "\" OR \"1\"=\"1",
              "x' OR '1'='1",
              "); DELETE FROM user_profile; --",
              "%",
              "_%\\",
              "../x",
              "x/y",
              ".",
              "..",
              "../../../../../" + marker + "/climb.csv",
              "..\\..\\..\\" + marker + ".json",
              "exports/../../" + marker + ".csv",
              "a/./b/../c-" + marker + ".json",
              out + "/" + marker + "-abs.csv",
              out + "/" + marker + "-abs.json",
              "/tmp/" + marker + ".csv",
              "C:\\Windows\\" + marker + ".json",
              "~/" + marker + ".csv",
              "file:///etc/passwd",
              "/dev/null",
              "/proc/self/mem",
              marker + ".csv",
              "2026-02-30",
              "9999-12-31T23:59:59Z",
              "0000-01-01T00:00:00Z",
              "-0001-01-01",
              "2026-03-29T02:30:00+01:00",
              "2026-13-45T25:61:61.999999999+99:99",
              "info",
              "error",
              "progress",
              "main",
              "time_entries",
              "csv",
              "json"};
    numbers_ = {json(0),
                json(-1),
                json(1),
                json(59),
                json(2147483647),
                json(2147483648LL),
                json(-2147483649LL),
                json(4294967295LL),
                json(4294967296LL),
                json(std::numeric_limits<int64_t>::max()),
                json(std::numeric_limits<int64_t>::min()),
                json(std::numeric_limits<uint64_t>::max()),
                json(1.5),
                json(-0.0),
                json(1e308),
                json(-1e308),
                json(5e-324),
                json(86400.000001)};
  }

  json text() { return texts_[pick(texts_.size())]; }
  json number() { return numbers_[pick(numbers_.size())]; }
  // A text so long no field or folder name expects it.
  json huge_text() { return std::string(pick(2) ? 5000 : 100000, 'h'); }

  // Any value at all, of any kind.
  json anything(int depth = 0) {
    switch (pick(depth > 2 ? 6 : 10)) {
      case 0: return text();
      case 1: return number();
      case 2: return nullptr;
      case 3: return pick(2) == 0;
      case 4: return text();
      case 5: return pick(20) == 0 ? huge_text() : text();
      case 6: return list(depth + 1);
      case 7: return record(depth + 1);
      case 8: return pick(2) ? nested_arrays(kDeepNesting) : nested_objects(kDeepNesting);
      default: return json::array();
    }
  }
  json list(int depth) {
    json out = json::array();
    for (size_t i = 0, n = pick(5); i < n; ++i) out.push_back(pick(3) ? text() : anything(depth + 1));
    return out;
  }
  // An object with keys that records use, and some that none does.
  json record(int depth) {
    static const char* kKeys[] = {"display_name",
                                  "timezone",
                                  "email",
                                  "avatar_url",
                                  "daily_goal_hours",
                                  "idle_threshold_minutes",
                                  "work_schedule",
                                  "title",
                                  "body",
                                  "items",
                                  "id",
                                  "projects",
                                  "notification_type",
                                  "progress",
                                  "enabled",
                                  "__proto__",
                                  "constructor",
                                  "",
                                  "\u0000",
                                  "monday"};
    json out = json::object();
    for (size_t i = 0, n = pick(6); i < n; ++i) out[kKeys[pick(std::size(kKeys))]] = anything(depth + 1);
    return out;
  }

  // A value meant for an argument of this kind: mostly of the kind (still
  // hostile within it), sometimes of another kind altogether.
  json for_kind(ArgKind kind) {
    if (pick(4) == 0) return anything();
    switch (kind) {
      case ArgKind::Text:
      case ArgKind::OptText: return pick(15) == 0 ? huge_text() : text();
      case ArgKind::Int:
      case ArgKind::OptInt:
      case ArgKind::OptUint32:
      case ArgKind::Uint64:
      case ArgKind::OptNumber:
      case ArgKind::Float32: return number();
      case ArgKind::Bool:
      case ArgKind::OptBool: return pick(2) == 0;
      case ArgKind::TextList: {
        json out = json::array();
        for (size_t i = 0, n = pick(4); i < n; ++i) out.push_back(text());
        return out;
      }
      case ArgKind::AnyJson:
      case ArgKind::OptJson:
      case ArgKind::JsonList: return pick(2) ? list(0) : anything();
      case ArgKind::Record: return record(0);
      case ArgKind::NotificationType: return text();
    }
    return nullptr;
  }

  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_{kSeed};
  std::vector<json> texts_;
  std::vector<json> numbers_;
};

// The folder layout of the run: the data folder, and beside it folders the
// host may never write into (home, temporary files, the target of the
// absolute paths the calls name).
struct Sandbox {
  TempDir root;
  std::string marker = "vantory-hostile-" + std::to_string(kSeed);
  fs::path data() const { return root.path() / "data"; }
  fs::path outside() const { return root.path() / marker; }
  fs::path home() const { return root.path() / "home"; }
  fs::path tmp() const { return root.path() / "tmp"; }

  Sandbox() {
    for (const auto& folder : {data(), outside(), home(), tmp()}) fs::create_directories(folder);
  }
  // No display and no session bus: nothing reaches a real desktop.
  std::map<std::string, std::string> env() const {
    return {{"HOME", home().string()},
            {"XDG_DATA_HOME", (home() / "share").string()},
            {"XDG_CONFIG_HOME", (home() / "config").string()},
            {"XDG_CACHE_HOME", (home() / "cache").string()},
            {"TMPDIR", tmp().string()},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root.path() / "no-bus").string()}};
  }
  // Every file and folder written outside the data folder's Vantory/ (the
  // harness's own standard-error file aside), and anything carrying the
  // marker in the shared temporary folder or the working folder. Two writes
  // beside it are by design: the widget log under the application's own
  // folder in the same base folder, and GLib's settings cache (dconf) when the
  // text scale is read.
  std::vector<std::string> strays() const {
    std::vector<std::string> out;
    const fs::path allowed[] = {data() / "Vantory", data() / "app.vantory.desktop", home() / "cache" / "dconf"};
    for (auto it = fs::recursive_directory_iterator(root.path()); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path& p = it->path();
      if (std::find(std::begin(allowed), std::end(allowed), p) != std::end(allowed)) {
        it.disable_recursion_pending();
        continue;
      }
      bool expected = p == data() || p == outside() || p == home() || p == tmp() || p == home() / "cache" ||
                      (p.parent_path() == data() && p.filename().string().rfind("host-stderr-", 0) == 0);
      if (!expected) out.push_back(p.string());
    }
    for (const fs::path& shared : {fs::temp_directory_path(), fs::current_path()}) {
      for (const auto& entry : fs::directory_iterator(shared)) {
        if (entry.path().filename().string().find(marker) != std::string::npos) out.push_back(entry.path().string());
      }
    }
    return out;
  }
};

bool well_formed(const HostReply& reply) { return reply.ok || !reply.error.empty(); }

TEST(HostileCalls, EveryCommandAnswersAndTheFolderStartsAgain) {
  Sandbox box;
  HostileValues values(box.outside(), box.marker);
  std::map<std::string, int> internal_errors;
  int calls = 0;
  bool host_alive = true;
  {
    HostProcess host(box.data(), {}, box.env());
    auto send = [&](const std::string& cmd, json request) {
      if (!host_alive) return;
      request["cmd"] = cmd;
      HostReply reply;
      try {
        reply = host.send_raw(request);
      } catch (const std::exception& e) {
        host_alive = false;
        FAIL() << "no well-formed reply to " << request.dump().substr(0, 400) << ": " << e.what();
      }
      ++calls;
      EXPECT_TRUE(well_formed(reply)) << request.dump().substr(0, 400);
      if (!reply.ok && reply.error.rfind("Internal error", 0) == 0) ++internal_errors[cmd + ": " + reply.error];
    };

    for (const auto& spec : ipc::command_table()) {
      std::string cmd(spec.name);
      if (kLeftOut.count(cmd)) continue;
      SCOPED_TRACE(cmd);
      // Envelopes that are not an argument object.
      for (json args : {json(nullptr), json::array(), json("args"), json(7), nested_arrays(kDeepNesting)}) {
        send(cmd, {{"args", args}});
      }
      send(cmd, json::object());
      send(cmd, {{"bytes", "AAEC"}});
      send(cmd, {{"args", json::object()}, {"window", values.text()}});
      // Each argument deep and of the wrong kind, the others missing.
      for (const auto& arg : spec.args) {
        send(cmd, {{"args", {{std::string(arg.key), nested_objects(kDeepNesting)}}}});
        send(cmd, {{"args", {{std::string(arg.key), values.anything()}}}});
      }
      // Random mixes: each argument of its kind, of another, or missing; unknown keys beside them.
      for (int i = 0; i < kRandomCallsPerCommand; ++i) {
        json args = json::object();
        for (const auto& arg : spec.args) {
          if (values.pick(8) != 0) args[std::string(arg.key)] = values.for_kind(arg.kind);
        }
        if (values.pick(4) == 0) args[values.text().get<std::string>()] = values.anything();
        std::string window = values.pick(6) == 0 ? (values.pick(2) ? "mini" : "dashboard") : "main";
        send(cmd, {{"args", args}, {"window", window}});
      }
    }
    EXPECT_EQ(host.finish(), 0) << host.stderr_text().substr(0, 4000);
  }
  std::cout << "[hostile] " << calls << " calls over " << ipc::command_table().size() - kLeftOut.size()
            << " commands\n";
  for (const auto& [text, count] : internal_errors) std::cout << "[hostile] " << count << "x " << text << "\n";

  EXPECT_EQ(box.strays(), std::vector<std::string>{});
  // A hostile call is the caller's error: none may reach an internal error.
  EXPECT_TRUE(internal_errors.empty());

  // The folder starts again and still answers.
  HostProcess again(box.data(), {}, box.env());
  HostReply user = again.call("get_current_user");
  EXPECT_TRUE(user.ok) << user.error << again.stderr_text();
  HostReply id = again.call("get_canonical_user_id");
  ASSERT_TRUE(id.ok) << id.error;
  EXPECT_TRUE(again.call("get_projects_local").ok);
  HostReply made = again.call("create_project_local", {{"name", "After the run"}});
  EXPECT_TRUE(made.ok) << made.error;
  EXPECT_EQ(again.finish(), 0) << again.stderr_text().substr(0, 4000);
}

}  // namespace
}  // namespace vantory::test
