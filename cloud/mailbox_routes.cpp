// The mailbox: every mail the service "sent", newest first, as a page for people (always on)
// and, behind the test switch, as JSON (test_routes.cpp). Also the service's front page.
#include <fmt/format.h>

#include "auth_common.h"
#include "html.h"
#include "routes.h"

namespace vantory::cloud {

// Both handlers run long after this returns. The mailbox one keeps `state` by reference, so
// `state` must outlive the serving of requests.
void install_mailbox_routes(httplib::Server& server, ServiceState& state) {
  server.Get("/mailbox", [&state](const httplib::Request&, httplib::Response& res) {
    auth_transaction(state, res, [&](PgConnection& conn) {
      // Ordering by id gives newest first even when two mails share a second. PgConnection sets
      // each session's zone to UTC, in line with the "Sent (UTC)" heading.
      auto rows = conn.exec(
          "SELECT to_char(created_at, 'YYYY-MM-DD HH24:MI:SS'), to_email, subject, body, coalesce(code, '') "
          "FROM auth.mails ORDER BY id DESC LIMIT 200");
      std::vector<std::string> mails;
      for (int i = 0; i < rows.rows(); ++i) {
        // Each value is escaped here because the rows are handed on as finished markup. The code
        // (column 4) is placed before the body (column 3), so the cells follow the headings below,
        // not the SELECT.
        mails.push_back(fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td><code>{}</code></td><td>{}</td></tr>",
                                    html_escape(rows.value(i, 0)), html_escape(rows.value(i, 1)),
                                    html_escape(rows.value(i, 2)), html_escape(rows.value(i, 4)),
                                    html_escape(rows.value(i, 3))));
      }
      res.set_content(html_table_page("Mailbox",
                                      "Mail this local service would have sent, newest first. "
                                      "<a href=\"/feedback\">Feedback</a>",
                                      {"Sent (UTC)", "To", "Subject", "Code", "Text"}, mails, "No mail yet."),
                      "text/html; charset=utf-8");
    });
  });
  // Captures no state and runs no query, so this page needs no database connection from the pool.
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        html_page(
            "Vantory local cloud service",
            "<h1>Vantory local cloud service</h1><p>Accounts and synced rows for the desktop "
            "app on this computer.</p><p><a href=\"/mailbox\">Mailbox</a> · <a href=\"/feedback\">Feedback</a></p>"),
        "text/html; charset=utf-8");
  });
}

}  // namespace vantory::cloud
