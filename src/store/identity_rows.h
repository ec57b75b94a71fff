#pragma once
// The root rows an account link writes, as they were before it: every
// identity row, the linked columns of every profile row, and how far the
// outbox went. Taken inside the link's transaction, before its first write,
// so a switch that fails after the commit can put the root back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/db.h"

namespace vantory::store {

class IdentityRows {
 public:
  static IdentityRows read(db::Connection& root);
  // In one transaction, with the triggers off (the outbox rows they wrote go
  // by the outbox's high-water mark, and putting rows back queues nothing):
  // identity and profile rows added since go, the others get their columns
  // back, outbox rows added since go. Throws AppError::Database; nothing is
  // changed then.
  void restore(db::Connection& root) const;

 private:
  struct Identity {
    int64_t id;
    std::string profile_id, device_id, created_at, updated_at;
    std::optional<std::string> auth_user_id, last_auth_user_id;
    int64_t is_active;
  };
  struct Profile {
    std::string id;
    std::optional<std::string> auth_user_id, display_name, email, avatar_url, updated_at;
  };
  std::vector<Identity> identities_;
  std::vector<Profile> profiles_;
  int64_t outbox_high_water_ = 0;
};

}  // namespace vantory::store
