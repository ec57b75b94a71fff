#pragma once
// An in-memory keyring for tests: it keeps items until it is made
// unreachable, and counts what it was asked.
#include <map>
#include <mutex>

#include "platform/secret_store.h"

namespace vantory::platform::fake {

class FakeSecretStore final : public SecretStore {
 public:
  std::optional<std::string> lookup(std::string_view item) override;
  void store(std::string_view item, std::string_view label, std::string_view secret) override;

  // While unreachable, every call throws SecretStoreUnavailable.
  void set_reachable(bool reachable);
  // Puts an item in place as another program could.
  void put(std::string_view item, std::string_view secret);
  size_t item_count() const;
  std::optional<std::string> label_of(std::string_view item) const;

 private:
  struct Item {
    std::string label;
    std::string secret;
  };
  void require_reachable() const;
  mutable std::mutex mutex_;
  bool reachable_ = true;
  std::map<std::string, Item, std::less<>> items_;
};

}  // namespace vantory::platform::fake
