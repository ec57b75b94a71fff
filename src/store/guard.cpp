// The user-id guard: every local command's `userId` passes here first.
#include "store/access.h"
#include "store/identity.h"
#include "store/white_space.h"

namespace vantory::store {

// "local-user" is the id of the placeholder profile from before the canonical
// identity existed; old callers still send it for the active user.
std::string require_active_user_id(const std::optional<std::string>& requested) {
  std::string owner = profile_key(resolve_active_identity());
  if (!requested) return owner;
  std::string_view wanted = trim_white_space(*requested);
  if (wanted.empty() || wanted == "local-user" || wanted == owner) return owner;
  throw AppError::validation("Requested user_id does not match the active product identity");
}

}  // namespace vantory::store
