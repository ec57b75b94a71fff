#pragma once
// The desktop keyring through libsecret (the session bus's Secret Service).
// Items of this application carry the schema "app.vantory.desktop.Secret"
// with the one attribute "item", and go to the default collection.
#include "platform/secret_store.h"

namespace vantory::platform::linux_secret {

class SecretService final : public SecretStore {
 public:
  std::optional<std::string> lookup(std::string_view item) override;
  void store(std::string_view item, std::string_view label, std::string_view secret) override;
};

}  // namespace vantory::platform::linux_secret
