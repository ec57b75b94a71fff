/*
 * Records a mail as one row in auth.mails on the caller's connection, inside whatever transaction
 * is open there.
 */
#include "mail.h"

namespace vantory::cloud {

void send_mail(PgConnection& conn, const std::string& to, const std::string& kind, const std::string& subject,
               const std::string& body, const std::optional<std::string>& code) {
  conn.exec("INSERT INTO auth.mails (to_email, kind, subject, body, code) VALUES ($1, $2, $3, $4, $5)",
            {to, kind, subject, body, code});
}

}  // namespace vantory::cloud
