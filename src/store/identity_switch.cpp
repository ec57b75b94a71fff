#include "store/identity_switch.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "app/log.h"
#include "store/access.h"
#include "store/identity.h"
#include "store/profile_open.h"

namespace vantory::store {
namespace {

namespace fs = std::filesystem;

// What was there before an attempt, so a failed one takes away only what it made.
struct Footprint {
  fs::path file;
  bool folder_existed = false;
  bool file_existed = false;
};

bool path_exists(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

Footprint footprint_of(const fs::path& file) { return {file, path_exists(file.parent_path()), path_exists(file)}; }

// A file this attempt created (a carried-over copy, a new file seeded from the
// root) goes, with its companions: the root still holds everything it was made
// from, and the next attempt starts from the file's older state. A folder goes
// only when this attempt made it and it is empty.
void remove_created(const Footprint& footprint) {
  if (footprint.file_existed) return;
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal", ".bak"}) fs::remove(footprint.file.string() + suffix, ec);
  if (!footprint.folder_existed) fs::remove(footprint.file.parent_path(), ec);
}

}  // namespace

IdentitySwitch::IdentitySwitch() : lock_(profile_reopen_mutex()) {}

void IdentitySwitch::change_root(const std::function<void(db::Connection&)>& fn) {
  // A poisoned root lock answers the bare lock text, as every identity command does.
  root_database()->with([&](db::Connection& root) {
    db::Transaction tx(root);
    IdentityRows before = IdentityRows::read(root);
    fn(root);
    tx.commit();
    before_ = std::move(before);
  });
}

void IdentitySwitch::open_new_profile() {
  // From here until the new connection is installed, command bodies get
  // "Active profile database not initialized": none of them may write rows of
  // the new owner into the previous profile's file.
  std::shared_ptr<LockedConnection> previous = take_active_profile_connection();
  reset_identity_cache();
  std::optional<Footprint> footprint;
  std::exception_ptr failure;
  try {
    ProfileTarget target = read_profile_target();
    footprint = footprint_of(profile_file_of(target));
    // Signing in again with the active account leaves the open file active.
    if (previous && holds_profile_file(*previous, target)) {
      refresh_open_profile(*previous, target);
      set_active_profile_connection(std::move(previous));
    } else {
      install_profile_database(prepare_profile_database(target));
    }
    return;
  } catch (const AppError& error) {
    log::error("[DB] Opening the new profile database failed, undoing the identity switch: {}", error.text());
    failure = std::current_exception();
  } catch (...) {
    log::error("[DB] Opening the new profile database failed, undoing the identity switch");
    failure = std::current_exception();
  }
  try {
    if (before_) with_root_db([&](db::Connection& root) { before_->restore(root); });
  } catch (const AppError& error) {
    // The root still names the new identity: the previous connection must not serve it.
    reset_identity_cache();
    log::error("[DB] Could not undo the identity switch: {}", error.text());
    std::rethrow_exception(failure);
  }
  reset_identity_cache();
  if (footprint) remove_created(*footprint);
  set_active_profile_connection(std::move(previous));
  log::info("[DB] Identity switch undone: the previous identity stays active");
  std::rethrow_exception(failure);
}

}  // namespace vantory::store
