#pragma once
// Switching the active identity, all or nothing: the root database's change
// and the opening of the profile database it makes active either both take
// effect, or neither does.
//
//   IdentitySwitch sw;                      takes the reopen lock
//   sw.change_root(fn);                     fn's writes, committed; the rows before kept
//   sw.open_new_profile();                  the new profile database, installed
//
// When opening the new profile database fails (its folder cannot be made, the
// file cannot be opened, migrated, seeded or validated, the root cannot give
// up its rows), every root row the change wrote is put back, the identity
// cache is emptied, files this attempt created are removed, and the previous
// profile connection, which was never closed, goes back into the slot: the
// previous identity stays active and the folder starts as before.
#include <functional>
#include <mutex>

#include <optional>

#include "store/db.h"
#include "store/identity_rows.h"

namespace vantory::store {

class IdentitySwitch {
 public:
  IdentitySwitch();
  IdentitySwitch(const IdentitySwitch&) = delete;
  IdentitySwitch& operator=(const IdentitySwitch&) = delete;

  // Runs fn on the locked root connection inside one transaction and commits
  // it. A failure of fn or of the commit rolls everything back and is passed
  // on unchanged; nothing else has happened then.
  void change_root(const std::function<void(db::Connection&)>& fn);
  // Empties the slot and the identity cache, and installs the profile
  // database of the identity now active; undoes the change on failure (see
  // above) and passes the failure on. When that is the file already open (the
  // active account signed in again) the open connection goes back into the
  // slot, seeded and validated as an opening would, without a second open or
  // backup.
  void open_new_profile();

 private:
  std::unique_lock<std::mutex> lock_;
  std::optional<IdentityRows> before_;  // the root rows as they were, once change_root committed
};

}  // namespace vantory::store
