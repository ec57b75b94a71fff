#pragma once
// How the local-store commands of tracking and projects answer failures: the
// guard's and the connection accessor's AppError text in full (the caller
// runs the guard before this), but whatever fails while the connection is held
// (SQLite's own message, a poisoned lock, the commands' own messages) as its
// bare text, without a kind prefix.
#include <string>
#include <utility>

#include "app/app_error.h"
#include "ipc/call.h"
#include "store/access.h"

namespace vantory::commands {

template <typename F>
auto with_profile_bare_errors(F&& fn) {
  auto handle = store::active_profile_connection();
  try {
    return handle->with(std::forward<F>(fn));
  } catch (const AppError& e) {
    throw ipc::ErrorText{e.inner()};
  }
}

// The same for a read on the profile's second connection
// (store::LockedConnection::read): it is answered while another command
// holds the profile's connection.
template <typename F>
auto read_profile_bare_errors(F&& fn) {
  auto handle = store::active_profile_connection();
  try {
    return handle->read(std::forward<F>(fn));
  } catch (const AppError& e) {
    throw ipc::ErrorText{e.inner()};
  }
}

// A message of the command's own. Thrown as an AppError so that the
// connection is not poisoned by it; answered bare by the wrapper above.
[[noreturn]] inline void refuse(std::string message) { throw AppError::validation(std::move(message)); }

}  // namespace vantory::commands
