/*
 * Holds two process-wide connections: a root slot that is filled once and then kept, and a profile
 * slot that can be replaced, emptied or taken. The getters hand out shared_ptr copies, so a
 * connection lives on for its holders after the profile slot changes. Both getters throw while
 * their slot is empty, so the matching setter has to run first.
 */
#include <atomic>
#include <mutex>
#include <utility>

#include "store/access.h"

namespace vantory::store {
namespace {

std::once_flag g_root_once;
std::shared_ptr<LockedConnection> g_root;  // written once, under g_root_once
std::atomic<bool> g_root_ready{false};     // published after g_root is written

std::mutex g_profile_slot_mutex;
std::shared_ptr<LockedConnection> g_profile;

}  // namespace

void set_root_database(db::Connection conn) {
  // Stays false when call_once skips the lambda, which is how a second call is recognised and
  // refused.
  bool set = false;
  std::call_once(g_root_once, [&] {
    g_root = std::make_shared<LockedConnection>(std::move(conn));
    g_root_ready.store(true, std::memory_order_release);
    set = true;
  });
  if (!set) throw AppError::internal("Database already initialized");
}

std::shared_ptr<LockedConnection> root_database() {
  // The acquire load pairs with the release store in set_root_database: a thread that sees true
  // also sees the finished g_root, so reading it needs no lock.
  if (!g_root_ready.load(std::memory_order_acquire)) throw AppError::internal("Root database not initialized");
  return g_root;
}

void set_active_profile_connection(std::shared_ptr<LockedConnection> conn) {
  std::lock_guard lock(g_profile_slot_mutex);
  g_profile = std::move(conn);
}

void clear_active_profile_connection() {
  std::lock_guard lock(g_profile_slot_mutex);
  g_profile.reset();
}

std::shared_ptr<LockedConnection> take_active_profile_connection() {
  std::lock_guard lock(g_profile_slot_mutex);
  // Reading and emptying happen under one lock, so two callers cannot both take the same
  // connection.
  return std::exchange(g_profile, nullptr);
}

std::shared_ptr<LockedConnection> active_profile_connection() {
  std::lock_guard lock(g_profile_slot_mutex);
  if (!g_profile) throw AppError::internal("Active profile database not initialized");
  return g_profile;
}

}  // namespace vantory::store
