#pragma once
// Binding a signed-in account to a local identity of this device.
#include <optional>
#include <string>
#include <string_view>

#include "app/app_error.h"
#include "ipc/body_table.h"

namespace vantory::commands {

enum class LinkAction { ActivateExistingLink, ActiveProfile, CreateNewProfile };
std::string_view link_action_name(LinkAction action);

// Which identity the account gets (values already trimmed):
//   an identity already holds the account        -> ActivateExistingLink
//   the active identity belongs to another one   -> CreateNewProfile
//   the active profile was never claimed, or by
//   this very account                            -> ActiveProfile
//   it was claimed by another account before     -> CreateNewProfile
LinkAction decide_link_action(const std::optional<std::string>& existing_profile,
                              const std::optional<std::string>& active_auth_user_id,
                              const std::optional<std::string>& active_last_auth_user_id,
                              const std::string& account_id);

struct LinkRequest {
  std::string account_id;
  std::optional<std::string> email;         // trimmed, lower-cased
  std::optional<std::string> display_name;  // at most 64 characters
  std::optional<std::string> avatar_url;    // https only, at most 2,048 characters
};
// The normalised request; the account id is empty when it was blank.
LinkRequest normalize_link_request(const std::string& auth_user_id, const std::optional<std::string>& email,
                                   const std::optional<std::string>& display_name,
                                   const std::optional<std::string>& avatar_url);

// Refuses a call from any window but the tracker window ("main"): the account
// and the stored session are the tracker window's alone.
void require_main_window(const ipc::Call& call);

// Answers a failure of root database work as the identity commands do: a
// failing statement with the database's own message, the poisoned-lock text
// on its own, every other AppError with its text.
[[noreturn]] void answer_root_failure(const AppError& error);

void attach_account_link(ipc::BodyTable& table);

}  // namespace vantory::commands
