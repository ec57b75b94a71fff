/*
 * Covers the choice of a link action and the clean-up of the request that precedes it. The action
 * follows from three optional ids compared with the incoming account "acc", and the cleaned
 * request decides which name, e-mail and picture survive.
 */
#include "commands/users/account_link.h"

#include <gtest/gtest.h>

namespace vantory::commands {
namespace {

TEST(AccountLink, DecisionTable) {
  using A = LinkAction;
  using O = std::optional<std::string>;
  // An existing link wins whatever the other two hold. Without one, blank ids count as absent and
  // ids compare trimmed, so " acc " matches "acc" while "someone-else" leads to a new profile.
  struct Case {
    O existing, active_auth, last_auth;
    A action;
  } cases[] = {
      {O("p-other"), O("acc"), O("acc"), A::ActivateExistingLink},
      {O("p-active"), std::nullopt, std::nullopt, A::ActivateExistingLink},
      {std::nullopt, O("other"), std::nullopt, A::CreateNewProfile},
      {std::nullopt, O("  "), std::nullopt, A::ActiveProfile},
      {std::nullopt, std::nullopt, O(""), A::ActiveProfile},
      {std::nullopt, std::nullopt, O(" acc "), A::ActiveProfile},
      {std::nullopt, std::nullopt, O("someone-else"), A::CreateNewProfile},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_link_action(c.existing, c.active_auth, c.last_auth, "acc"), c.action)
        << c.existing.value_or("-") << "/" << c.active_auth.value_or("-") << "/" << c.last_auth.value_or("-");
  }
}

TEST(AccountLink, RequestNormalisation) {
  auto req = normalize_link_request("  acc-1 ", " Ann@Exämple.COM ", "  LOCAL USER ", "http://x/a.png");
  EXPECT_EQ(req.account_id, "acc-1");
  EXPECT_EQ(req.email, "ann@exämple.com");
  EXPECT_EQ(req.display_name, "ann");  // the dropped name falls back to the e-mail's local part
  EXPECT_EQ(req.avatar_url, std::nullopt);

  // The cut to 64 falls inside the 70 n's, so the trailing é cannot affect the result.
  std::string long_name(70, 'n');
  req = normalize_link_request("a", std::nullopt, "  " + long_name + "é ", " https://img/x ");
  EXPECT_EQ(req.display_name, std::string(64, 'n'));
  EXPECT_EQ(req.avatar_url, "https://img/x");
  EXPECT_EQ(req.email, std::nullopt);

  // "Vantory user" is dropped like "LOCAL USER" above, and a blank e-mail offers no fallback name.
  req = normalize_link_request(" ", "  ", "Vantory user", "HTTPS://x");
  EXPECT_EQ(req.account_id, "");
  EXPECT_EQ(req.display_name, std::nullopt);
  EXPECT_EQ(req.avatar_url, std::nullopt);

  req = normalize_link_request("a", "no-at-sign", std::nullopt, std::nullopt);
  EXPECT_EQ(req.display_name, "no-at-sign");
}

}  // namespace
}  // namespace vantory::commands
