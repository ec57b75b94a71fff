/*
 * Keeps items in a map behind one mutex, with a flag that makes lookup and store throw. The test's
 * own calls ignore that flag, so items can be planted and inspected while the store is
 * unreachable. Each public method locks the mutex itself, so none may call another.
 */
#include "platform/fake/fake_secret_store.h"

namespace vantory::platform::fake {

// The caller must already hold the mutex.
void FakeSecretStore::require_reachable() const {
  if (!reachable_) throw SecretStoreUnavailable("Could not connect: No such file or directory");
}

std::optional<std::string> FakeSecretStore::lookup(std::string_view item) {
  std::lock_guard lock(mutex_);
  require_reachable();
  auto it = items_.find(item);
  if (it == items_.end()) return std::nullopt;
  return it->second.secret;
}

void FakeSecretStore::store(std::string_view item, std::string_view label, std::string_view secret) {
  std::lock_guard lock(mutex_);
  require_reachable();
  items_[std::string(item)] = Item{std::string(label), std::string(secret)};
}

void FakeSecretStore::set_reachable(bool reachable) {
  std::lock_guard lock(mutex_);
  reachable_ = reachable;
}

void FakeSecretStore::put(std::string_view item, std::string_view secret) {
  std::lock_guard lock(mutex_);
  // Overwriting an item also blanks its label, which label_of then gives as an empty string, not
  // nullopt.
  items_[std::string(item)] = Item{"", std::string(secret)};
}

size_t FakeSecretStore::item_count() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

std::optional<std::string> FakeSecretStore::label_of(std::string_view item) const {
  std::lock_guard lock(mutex_);
  auto it = items_.find(item);
  if (it == items_.end()) return std::nullopt;
  return it->second.label;
}

}  // namespace vantory::platform::fake
