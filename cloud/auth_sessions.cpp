/*
 * Signing in inserts a session row and a random first refresh token. Refreshing revokes the
 * presented token and inserts a child computed from it by HMAC. Both paths end in session_answer,
 * which reads the session and user back and signs a new access token. As the rows hold digests, a
 * token already handed out is recovered by recomputing the chain from the one the client presents.
 * Nothing here begins or commits a transaction, so the row locks last from one statement to the
 * next only when the caller has opened one on the connection.
 */
#include "auth_sessions.h"

#include <chrono>

#include "crypto.h"
#include "jwt.h"

namespace vantory::cloud {
namespace {

// The hosted backend's default reuse interval, and how far back in a session's line of tokens a
// reuse within it is traced.
constexpr int kReuseGraceSeconds = 10;
constexpr int kLineageSteps = 20;

int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Returns the plain token so that the call can be nested in session_answer's arguments. A null
// parent_hash marks the first token of a session.
std::string store_refresh_token(PgConnection& conn, const std::string& token, const std::string& session_id,
                                const std::string& user_id, const PgParam& parent_hash) {
  conn.exec("INSERT INTO auth.refresh_tokens (token_hash, session_id, user_id, parent_hash) VALUES ($1, $2, $3, $4)",
            {sha256_hex(token), session_id, user_id, parent_hash});
  return token;
}

// The token that replaces `token` when it is used: derived from it under the service's secret, so
// that a reuse of a replaced token can be answered with its replacement again, while the database
// keeps digests only.
std::string child_token(const ServiceState& state, const std::string& token) {
  // The label gives rotation its own key, apart from the one that signs access tokens. Changing
  // the label or the secret breaks the chain: a retry with a replaced token would no longer lead
  // to the active one.
  const std::string key = hmac_sha256(state.config.jwt_secret, "vantory refresh token rotation");
  // The 32 MAC bytes encode to 43 characters; the first 32 carry 192 bits and match the length of
  // random_token(24).
  return base64url_encode(hmac_sha256(key, token)).substr(0, 32);
}

nlohmann::json session_answer(PgConnection& conn, ServiceState& state, const std::string& user_id,
                              const std::string& session_id, const std::string& refresh_token) {
  auto row = conn.exec("SELECT amr_method, extract(epoch FROM created_at)::bigint FROM auth.sessions WHERE id = $1",
                       {session_id});
  // Without a session row the claims fall back to "password" and the current time.
  const std::string method = row.rows() ? row.value(0, 0) : "password";
  const int64_t started = row.rows() ? std::stoll(row.value(0, 1)) : now_seconds();
  nlohmann::json user = load_user(conn, user_id);
  const int64_t now = now_seconds();
  // Read once, so that exp, expires_in and expires_at agree: at 1000 with a lifetime of 3600, both
  // expiry times are 4600.
  const int lifetime = state.access_token_seconds.load();
  // The amr entry carries the session's start, so it stays the same across refreshes while iat and
  // exp move on.
  nlohmann::json claims = {{"iss", state.base_url + "/auth/v1"},
                           {"aud", "authenticated"},
                           {"role", "authenticated"},
                           {"sub", user_id},
                           {"exp", now + lifetime},
                           {"iat", now},
                           {"email", user.value("email", "")},
                           {"phone", ""},
                           {"app_metadata", user.value("app_metadata", nlohmann::json::object())},
                           {"user_metadata", user.value("user_metadata", nlohmann::json::object())},
                           {"aal", "aal1"},
                           {"amr", nlohmann::json::array({{{"method", method}, {"timestamp", started}}})},
                           {"session_id", session_id},
                           {"is_anonymous", false}};
  return {{"access_token", jwt_sign(claims, state.config.jwt_secret)},
          {"token_type", "bearer"},
          {"expires_in", lifetime},
          {"expires_at", now + lifetime},
          {"refresh_token", refresh_token},
          {"user", user}};
}

}  // namespace

nlohmann::json load_user(PgConnection& conn, const std::string& user_id) {
  auto row = conn.exec("SELECT auth.user_json($1)::text", {user_id});
  // A missing row and an SQL null both become JSON null.
  if (!row.rows() || row.is_null(0, 0)) return nullptr;
  return nlohmann::json::parse(row.value(0, 0));
}

nlohmann::json issue_session(PgConnection& conn, ServiceState& state, const std::string& user_id,
                             const std::string& method) {
  const std::string session_id = random_uuid();
  conn.exec("INSERT INTO auth.sessions (id, user_id, amr_method) VALUES ($1, $2, $3)", {session_id, user_id, method});
  conn.exec("UPDATE auth.users SET last_sign_in_at = now() WHERE id = $1", {user_id});
  // The token row is inserted while the arguments are evaluated, before session_answer runs its
  // first query.
  return session_answer(conn, state, user_id, session_id,
                        store_refresh_token(conn, random_token(24), session_id, user_id, std::nullopt));
}

std::variant<nlohmann::json, RefreshFault> refresh_session(PgConnection& conn, ServiceState& state,
                                                           const std::string& refresh_token) {
  const std::string digest = sha256_hex(refresh_token);
  // FOR UPDATE makes two uses of one token take turns: the second then finds it revoked and is
  // handled as a reuse. clock_timestamp() is the actual time, whereas now() stands still at the
  // start of the transaction.
  auto row = conn.exec(
      "SELECT session_id, user_id, revoked_at IS NOT NULL, "
      "coalesce(extract(epoch FROM clock_timestamp() - revoked_at), 0) "
      "FROM auth.refresh_tokens WHERE token_hash = $1 FOR UPDATE",
      {digest});
  if (!row.rows()) return RefreshFault::not_found;
  const std::string session_id = row.value(0, 0);
  const std::string user_id = row.value(0, 1);
  const bool revoked = row.value(0, 2) == "t";
  if (!revoked) {
    // Revoked before the child is inserted, so the lookup of the active token below finds the
    // child and not its parent.
    conn.exec("UPDATE auth.refresh_tokens SET revoked_at = clock_timestamp() WHERE token_hash = $1", {digest});
    conn.exec("UPDATE auth.sessions SET updated_at = now() WHERE id = $1", {session_id});
    return session_answer(conn, state, user_id, session_id,
                          store_refresh_token(conn, child_token(state, refresh_token), session_id, user_id, digest));
  }
  // A replaced token again. The session's active token answers, without forking the session, when
  // the token is its parent (a client that refreshed but never stored the answer), whenever that
  // comes; or an older token of its line within the reuse interval.
  auto active = conn.exec(
      "SELECT token_hash, parent_hash FROM auth.refresh_tokens WHERE session_id = $1 AND revoked_at IS NULL "
      "ORDER BY created_at DESC LIMIT 1 FOR UPDATE",
      {session_id});
  if (active.rows()) {
    const std::string active_hash = active.value(0, 0);
    // Say A was replaced by B and B by C, which is active. B is C's parent, so one step is tried
    // at any age. A, used 4 seconds after its own replacement, gets up to 20 steps and matches at
    // the second; after 11 seconds it gets none and falls through to the delete.
    const int steps = active.optional_value(0, 1) == digest              ? 1
                      : std::stod(row.value(0, 3)) <= kReuseGraceSeconds ? kLineageSteps
                                                                         : 0;
    std::string candidate = refresh_token;
    for (int i = 0; i < steps; ++i) {
      candidate = child_token(state, candidate);
      // The database can confirm a candidate by its digest but cannot supply the token, so the
      // matching candidate itself is what the client receives. It stays active, with no new row.
      if (sha256_hex(candidate) == active_hash) {
        conn.exec("UPDATE auth.sessions SET updated_at = now() WHERE id = $1", {session_id});
        return session_answer(conn, state, user_id, session_id, candidate);
      }
    }
  }
  // Used again outside both exceptions: it may have been stolen, so its whole session ends.
  conn.exec("DELETE FROM auth.sessions WHERE id = $1", {session_id});
  // A caller that wraps this in a transaction has to commit on this fault too, or the delete is
  // undone.
  return RefreshFault::already_used;
}

std::optional<nlohmann::json> user_claims(const ServiceState& state, const std::string& token) {
  if (token.empty()) return std::nullopt;
  auto verified = jwt_verify(token, state.config.jwt_secret, now_seconds());
  auto* claims = std::get_if<nlohmann::json>(&verified);
  // The null check must come first. A missing "sub" is inserted as null by operator[] and so fails
  // the string test. The role test turns away tokens signed with the same secret for another role.
  if (!claims || claims->value("role", "") != "authenticated" || !(*claims)["sub"].is_string()) return std::nullopt;
  return *claims;
}

}  // namespace vantory::cloud
