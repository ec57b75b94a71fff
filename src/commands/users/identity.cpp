/*
 * Answers four identity commands and registers them in the body table, which then goes on to the
 * account-link commands. The user id and the storage folder start from the active identity, while
 * the link probe asks the root database directly.
 */
#include "commands/users/identity.h"

#include "commands/users/account_link.h"
#include "commands/users/identity_store.h"

#include "store/access.h"
#include "store/identity.h"
#include "store/locations.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

json get_canonical_user_id(ipc::Call&) { return store::profile_key(store::resolve_active_identity()); }

json device_has_linked_account(ipc::Call&) {
  try {
    return store::root_database()->with([](db::Connection& conn) { return users::any_identity_linked(conn); });
  } catch (const AppError& error) {
    answer_root_failure(error);
  }
}

json clear_identity_cache(ipc::Call&) {
  store::reset_identity_cache();
  return nullptr;
}

json get_profile_storage_dir(ipc::Call& call) {
  // The folder goes by profile_folder_key, whereas get_canonical_user_id answers profile_key; keep
  // the two apart.
  std::string key = store::profile_folder_key(store::resolve_active_identity());
  return store::profile_storage_dir(key, call.args.opt_text("kind")).string();
}

}  // namespace

void attach_identity(ipc::BodyTable& table) {
  table.attach("get_canonical_user_id", get_canonical_user_id);
  table.attach("device_has_linked_account", device_has_linked_account);
  table.attach("clear_identity_cache", clear_identity_cache);
  table.attach("get_profile_storage_dir", get_profile_storage_dir);
  attach_account_link(table);
}

}  // namespace vantory::commands
