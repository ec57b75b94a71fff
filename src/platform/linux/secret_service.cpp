#include "platform/linux/secret_service.h"

#include <libsecret/secret.h>
#include <sodium.h>

#include <memory>

namespace vantory::platform::linux_secret {
namespace {

const SecretSchema kSchema = {"app.vantory.desktop.Secret",
                              SECRET_SCHEMA_NONE,
                              {{"item", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                              0,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr};

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

[[noreturn]] void throw_unavailable(GError* raw) {
  std::unique_ptr<GError, ErrorFree> error(raw);
  throw SecretStoreUnavailable(error && error->message ? error->message : "the Secret Service failed");
}

}  // namespace

std::optional<std::string> SecretService::lookup(std::string_view item) {
  std::string name(item);
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(&kSchema, nullptr, &error, "item", name.c_str(), nullptr);
  if (error) {
    secret_password_free(found);
    throw_unavailable(error);
  }
  if (!found) return std::nullopt;
  std::string secret(found);
  secret_password_free(found);  // wipes the service's copy
  return secret;
}

void SecretService::store(std::string_view item, std::string_view label, std::string_view secret) {
  std::string name(item);
  std::string shown(label);
  std::string value(secret);
  GError* error = nullptr;
  gboolean stored = secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, shown.c_str(), value.c_str(),
                                               nullptr, &error, "item", name.c_str(), nullptr);
  sodium_memzero(value.data(), value.size());
  if (!stored || error) throw_unavailable(error);
}

}  // namespace vantory::platform::linux_secret
