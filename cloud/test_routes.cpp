// Test-only routes under /test/v1, installed only with --test-routes (off by default):
//   POST /reset                       every account, row, mail and switch back to a fresh start
//   POST /users {email, password?, user_metadata?, created_at?, confirmed?, session?}
//   POST /revoke {user_id | email}    ends every session of the account
//   POST /token-lifetime {seconds}    lifetime of access tokens issued from now on
//   POST /google/next {email, full_name?, avatar_url?, sub?} | {error, error_code?, error_description?}
//   POST /faults {path, method?, kind: delay|reset|500|503|html, delay_ms?, times?}; DELETE /faults
//   POST /drop-table {table}          e.g. clients
//   POST /check {table, column, value, enabled}  a CHECK refusing rows whose column equals value
//   POST /missing-table-code {code: "PGRST205" | "42P01"}
//   POST /stamp {enabled}             the write-time updated_at stamp
//   POST /mail-interval {seconds}     the least time between two code mails to one address
//   GET /mailbox[?email=]             the sent mail as JSON, oldest first
//   GET /feedback                     the reports sent to the feedback function, oldest first
//   GET /requests; DELETE /requests   the request log
#include <fmt/format.h>

#include "auth_common.h"
#include "auth_sessions.h"
#include "crypto.h"
#include "http_reply.h"
#include "routes.h"
#include "schema.h"

namespace vantory::cloud {
namespace {

using nlohmann::json;
using Handler = std::function<void(ServiceState&, const json&, const httplib::Request&, httplib::Response&)>;

// Returns void so that a handler can reply and leave in one return statement.
void bad_request(httplib::Response& res, const std::string& message) { reply_json(res, 400, {{"message", message}}); }

// Creates an account directly in the tables, with its email identity and, on request, a session.
// Input is checked before the transaction starts; the rows and the answer are made inside it.
void create_user(ServiceState& state, const json& body, httplib::Response& res) {
  const std::string email = normalized_email(body);
  if (!valid_email(email)) return bad_request(res, "a valid email is required");
  const std::string password = body.value("password", "");
  json metadata = body.value("user_metadata", json::object());
  if (!metadata.is_object()) return bad_request(res, "user_metadata must be an object");
  // A top-level display_name overrides the one inside user_metadata.
  if (body.contains("display_name")) metadata["display_name"] = body["display_name"];
  // Accounts are confirmed unless the body says otherwise; an unconfirmed one gets a NULL
  // email_confirmed_at from the CASE in the insert.
  const bool confirmed = body.value("confirmed", true);
  const std::string created_at = body.value("created_at", "");
  // Without a password the column stays NULL, rather than holding the hash of an empty string.
  const PgParam password_hash = password.empty() ? std::nullopt : PgParam(hash_password(password));
  auth_transaction(state, res, [&](PgConnection& conn) {
    const std::string user_id = random_uuid();
    // These three keys are set last, so values for them in the caller's user_metadata are replaced
    // and agree with the row and the identity inserted below.
    metadata["email"] = email;
    metadata["email_verified"] = confirmed;
    metadata["sub"] = user_id;
    conn.exec(
        "INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at, raw_app_meta_data, "
        "raw_user_meta_data, created_at) VALUES ($1, $2, $3, CASE WHEN $4 THEN now() END, "
        "'{\"provider\":\"email\",\"providers\":[\"email\"]}', $5::jsonb, coalesce($6::timestamptz, now()))",
        {user_id, email, password_hash, confirmed ? "t" : "f", metadata.dump(),
         created_at.empty() ? std::nullopt : PgParam(created_at)});
    // The identity needs the user row to exist first. $2 serves twice, as user_id and as
    // provider_id, so the email identity is known by the account's own id.
    conn.exec(
        "INSERT INTO auth.identities (id, user_id, provider, provider_id, identity_data) "
        "VALUES ($1, $2, 'email', $2, $3::jsonb)",
        {random_uuid(), user_id, json{{"sub", user_id}, {"email", email}, {"email_verified", confirmed}}.dump()});
    // The user is read back from the database rather than built from the input, so the answer
    // reflects what was stored.
    json answer = {{"user", load_user(conn, user_id)}};
    // The session is issued on the same connection, which can see the user row before the
    // transaction commits.
    if (body.value("session", false)) answer["session"] = issue_session(conn, state, user_id, "password");
    reply_json(res, 200, answer);
  });
}

// Deletes the account's sessions and answers with how many there were. When both fields are given,
// user_id wins through the coalesce. With neither, or with an unknown email, the comparison is
// against NULL, which matches no row, so the answer is 0 rather than an error.
void revoke(ServiceState& state, const json& body, httplib::Response& res) {
  auth_transaction(state, res, [&](PgConnection& conn) {
    auto result = conn.exec(
        "DELETE FROM auth.sessions WHERE user_id = coalesce($1, (SELECT id FROM auth.users WHERE email = $2))",
        {body.contains("user_id") ? PgParam(body.value("user_id", "")) : std::nullopt,
         body.contains("email") ? PgParam(normalized_email(body)) : std::nullopt});
    reply_json(res, 200, {{"revoked", result.affected()}});
  });
}

void add_fault(ServiceState& state, const json& body, httplib::Response& res) {
  Fault fault;
  fault.path = body.value("path", "");
  fault.method = body.value("method", "");
  fault.kind = body.value("kind", "");
  fault.delay_ms = body.value("delay_ms", 16000);
  // With times 2 the fault hits two matching requests and is then removed; left out, it stays
  // until the faults are cleared.
  fault.remaining = body.value("times", -1);
  // An empty path is refused because paths match by prefix, and an empty prefix would hit every
  // request. An empty method is fine and matches any.
  if (fault.path.empty() || (fault.kind != "delay" && fault.kind != "reset" && fault.kind != "500" &&
                             fault.kind != "503" && fault.kind != "html")) {
    return bad_request(res, "a fault needs a path and a kind: delay, reset, 500, 503 or html");
  }
  state.add_fault(fault);
  reply_json(res, 200, json::object());
}

// Runs a schema change on a table that exists, then forgets the cached catalogue.
void alter_table(ServiceState& state, httplib::Response& res, const std::string& table,
                 const std::function<void(PgConnection&, const TableInfo&)>& change) {
  auth_transaction(state, res, [&](PgConnection& conn) {
    // The lookup also guards the SQL: the change receives the catalogue's TableInfo, not the name
    // from the request, and never runs for an unknown table.
    auto info = state.catalogue.find(conn, table);
    if (!info) return bad_request(res, fmt::format("no table {}", table));
    change(conn, *info);
    reply_json(res, 200, json::object());
  });
  // Done after the transaction, not inside it: a request that reloaded the catalogue before the
  // commit would cache the old columns again. It also runs when the table was not found, which
  // costs only a reload.
  state.catalogue.invalidate();
}

void drop_table(ServiceState& state, const json& body, httplib::Response& res) {
  alter_table(state, res, body.value("table", ""), [](PgConnection& conn, const TableInfo& t) {
    // CASCADE also removes what depends on the table, such as foreign keys of other tables, which
    // would otherwise make the drop fail.
    conn.exec("DROP TABLE public." + quote_ident(t.name) + " CASCADE");
  });
}

void toggle_check(ServiceState& state, const json& body, httplib::Response& res) {
  const std::string column = body.value("column", "");
  // The check compares text, so the value is brought to text too: "abc" is used without its
  // quotes, 5 becomes 5 and true becomes true. A missing value means the empty string.
  const std::string value = body.contains("value") && body["value"].is_string()
                                ? body["value"].get<std::string>()
                                : (body.contains("value") ? body["value"].dump() : "");
  const bool enabled = body.value("enabled", true);
  alter_table(state, res, body.value("table", ""), [&](PgConnection& conn, const TableInfo& t) {
    // The old check goes first in either case. The constraint has one fixed name, so a table holds
    // at most one such check, and enabling a second replaces the first.
    conn.exec("ALTER TABLE public." + quote_ident(t.name) + " DROP CONSTRAINT IF EXISTS vantory_test_check");
    if (!enabled) return;
    if (!t.has(column)) throw PgError("42703", fmt::format("column {}.{} does not exist", t.name, column), "", "");
    // The value is quoted by PostgreSQL itself (format %L), the column is a checked real column.
    auto literal = conn.exec("SELECT format('%L', $1::text)", {value});
    // IS DISTINCT FROM is true for a NULL column, so such rows pass. PostgreSQL also checks the
    // rows already present, so adding the constraint fails if one of them holds the value.
    conn.exec(
        fmt::format("ALTER TABLE public.{} ADD CONSTRAINT vantory_test_check CHECK ({}::text IS DISTINCT FROM {})",
                    quote_ident(t.name), quote_ident(column), literal.value(0, 0)));
  });
}

void mailbox(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auth_transaction(state, res, [&](PgConnection& conn) {
    auto rows = conn.exec(
        "SELECT coalesce(json_agg(json_build_object('id', id, 'to', to_email, 'kind', kind, 'subject', subject, "
        "'body', body, 'code', code, 'created_at', created_at) ORDER BY id), '[]')::text FROM auth.mails "
        "WHERE $1::text IS NULL OR to_email = lower($1)",
        {req.has_param("email") ? PgParam(req.get_param_value("email")) : std::nullopt});
    res.status = 200;
    // PostgreSQL has already built the JSON text, so it is sent as it is, without being parsed
    // again.
    res.set_content(rows.value(0, 0), "application/json");
  });
}

}  // namespace

// The registered handlers keep a reference to state, so it must outlive the server.
void install_test_routes(httplib::Server& server, ServiceState& state) {
  auto post = [&](const std::string& path, Handler handler) {
    // The handler is captured by value because the stored lambda lives on after this function
    // returns; post itself is used only during installation.
    server.Post("/test/v1" + path, [&state, handler](const httplib::Request& req, httplib::Response& res) {
      json body = json::object();
      if (!req.body.empty()) {
        auto parsed = parse_body(req);
        // Handlers read fields with value(), which throws on anything but an object, so arrays and
        // bare values are refused here. An empty body counts as {} and leaves each handler to its
        // defaults.
        if (!parsed || !parsed->is_object()) return bad_request(res, "the body must be a JSON object");
        body = *parsed;
      }
      handler(state, body, req, res);
    });
  };
  post("/reset", [](ServiceState& s, const json&, const httplib::Request&, httplib::Response& res) {
    auto conn = s.pool.acquire();
    recreate_schema(*conn);
    // Follows the recreation, since a catalogue loaded earlier may describe tables that were
    // dropped or altered by the other test routes.
    s.catalogue.invalidate();
    s.reset_switches();
    reply_json(res, 200, json::object());
  });
  post("/users",
       [](ServiceState& s, const json& b, const httplib::Request&, httplib::Response& res) { create_user(s, b, res); });
  post("/revoke",
       [](ServiceState& s, const json& b, const httplib::Request&, httplib::Response& res) { revoke(s, b, res); });
  post("/token-lifetime", [](ServiceState& s, const json& b, const httplib::Request&, httplib::Response& res) {
    // The default of 0 fails the check below, so a body without seconds is refused.
    const int seconds = b.value("seconds", 0);
    if (seconds < 1) return bad_request(res, "seconds must be at least 1");
    s.access_token_seconds = seconds;
    reply_json(res, 200, json::object());
  });
  post("/google/next", [](ServiceState& s, const json& b, const httplib::Request&, httplib::Response& res) {
    // One value that is not a string refuses the whole body before anything is queued.
    for (const auto& [key, value] : b.items()) {
      if (!value.is_string()) return bad_request(res, fmt::format("{} must be a string", key));
    }
    s.push_google(b);
    reply_json(res, 200, json::object());
  });
  post("/faults",
       [](ServiceState& s, const json& b, const httplib::Request&, httplib::Response& res) { add_fault(s, b, res); });
  // Registered on the server directly, because post handles only POST and its JSON body.
  server.Delete("/test/v1/faults", [&state](const httplib::Request&, httplib::Response& res) {
    state.clear_faults();
    reply_json(res, 200, json::object());
  });
  post("/drop-table",
       [](ServiceState& s, const json& b, const httplib::Request&, httplib::Response& res) { drop_table(s, b, res); });
  post("/check", [](ServiceState& s, const json& b, const httplib::Request&, httplib::Response& res) {
    toggle_check(s, b, res);
  });
  post("/missing-table-code", [](ServiceState& s, const json& b, const httplib::Request&, httplib::Response& res) {
    const std::string code = b.value("code", "");
    if (code != "42P01" && code != "PGRST205") return bad_request(res, "code must be 42P01 or PGRST205");
    s.missing_table_as_42p01 = code == "42P01";
    reply_json(res, 200, json::object());
  });
  post("/stamp", [](ServiceState& s, const json& b, const httplib::Request&, httplib::Response& res) {
    // A body without enabled turns the stamp on.
    s.stamp_updated_at = b.value("enabled", true);
    reply_json(res, 200, json::object());
  });
  server.Get("/test/v1/mailbox",
             [&state](const httplib::Request& req, httplib::Response& res) { mailbox(state, req, res); });
  server.Get("/test/v1/feedback", [&state](const httplib::Request&, httplib::Response& res) {
    auth_transaction(state, res, [&](PgConnection& conn) { reply_json(res, 200, sent_feedback(conn)); });
  });
  post("/mail-interval", [](ServiceState& s, const json& b, const httplib::Request&, httplib::Response& res) {
    // Here 0 is a valid choice, so the default is -1 to refuse a missing field. With 0,
    // take_recovery_mail finds no time left to wait and lets each mail go.
    const int seconds = b.value("seconds", -1);
    if (seconds < 0) return bad_request(res, "seconds must be 0 or more");
    s.mail_interval_seconds = seconds;
    reply_json(res, 200, json::object());
  });
  // Reading leaves the log as it is; only the DELETE below or a reset empties it.
  server.Get("/test/v1/requests",
             [&state](const httplib::Request&, httplib::Response& res) { reply_json(res, 200, state.request_log()); });
  server.Delete("/test/v1/requests", [&state](const httplib::Request&, httplib::Response& res) {
    state.clear_request_log();
    reply_json(res, 200, json::object());
  });
}

}  // namespace vantory::cloud
