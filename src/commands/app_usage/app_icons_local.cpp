// Icon keys of applications and the folder of their icon files.
#include <glib.h>
#include <nlohmann/json.hpp>

#include <optional>

#include "commands/app_usage/app_usage_commands.h"
#include "commands/app_usage/icon_extract.h"
#include "commands/app_usage/icon_files.h"
#include "commands/app_usage/icon_key.h"
#include "commands/store_call.h"
#include "store/ids.h"
#include "store/time_text.h"

namespace vantory::commands {
namespace {

using nlohmann::json;
namespace au = app_usage;

json get_app_icon_key_local(ipc::Call& call) {
  const auto& a = call.args;
  // The folder comes first, before the guard: without it there is no key.
  auto icons_dir = au::app_icons_dir();
  std::string owner = store::require_active_user_id(a.opt_text("userId"));
  const std::string& app_name = a.text("appName");
  auto exe_path = a.opt_text("exePath");

  // The stored key wins, even when today's executable path would hash to
  // another. The lock is held for the SELECT and INSERT only: finding and
  // rendering the icon happens after it is released.
  std::string key = with_profile_bare_errors([&](db::Connection& conn) {
    if (auto stored = conn.query_opt_text("SELECT icon_key FROM app_icons WHERE user_id = ?1 AND app_name = ?2", owner,
                                          app_name)) {
      return *stored;
    }
    std::string computed = au::app_icon_key(exe_path ? *exe_path : app_name);
    std::string now = store::now_rfc3339();
    conn.execute(
        "INSERT OR IGNORE INTO app_icons (id, user_id, app_name, icon_key, created_at, updated_at, synced,"
        " sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?5, 0, 1)",
        store::new_uuid_v4(), owner, app_name, computed, now);
    return computed;
  });
  au::extract_app_icon(icons_dir, key, exe_path, app_name);
  return key;
}

json get_app_icons_dir_local(ipc::Call&) {
  // Parts of the path that are not valid UTF-8 become U+FFFD.
  std::string path = au::app_icons_dir().string();
  char* valid = g_utf8_make_valid(path.c_str(), static_cast<gssize>(path.size()));
  std::string text(valid);
  g_free(valid);
  return text;
}

}  // namespace

void attach_app_icons_local(ipc::BodyTable& table) {
  table.attach("get_app_icon_key_local", get_app_icon_key_local);
  table.attach("get_app_icons_dir_local", get_app_icons_dir_local);
}

}  // namespace vantory::commands
