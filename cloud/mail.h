#pragma once
// Sent mail, kept in the database: the mailbox page and the test routes read it back.
#include <optional>
#include <string>

#include "pg.h"

namespace vantory::cloud {

void send_mail(PgConnection& conn, const std::string& to, const std::string& kind, const std::string& subject,
               const std::string& body, const std::optional<std::string>& code);

}  // namespace vantory::cloud
