#pragma once
// A small secret kept for this desktop user by the desktop's keyring (the
// freedesktop Secret Service), under one item name. Nothing here ever logs
// or keeps a secret beyond the call.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantory::platform {

// The keyring cannot be reached or refused the request (no session bus, no
// Secret Service, a locked collection that was not unlocked). The message is
// the service's own and never holds the secret.
class SecretStoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The secret kept under `item`, nullopt when there is none.
  virtual std::optional<std::string> lookup(std::string_view item) = 0;
  // Keeps `secret` under `item`, replacing an earlier one; `label` is what
  // a keyring manager shows the user.
  virtual void store(std::string_view item, std::string_view label, std::string_view secret) = 0;
};

}  // namespace vantory::platform
