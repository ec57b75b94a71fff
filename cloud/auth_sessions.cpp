#include "auth_sessions.h"

#include <chrono>

#include "crypto.h"
#include "jwt.h"

namespace vantory::cloud {
namespace {

constexpr int kReuseGraceSeconds = 10;

int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string new_refresh_token(PgConnection& conn, const std::string& session_id, const std::string& user_id) {
  std::string token = random_token(24);
  conn.exec("INSERT INTO auth.refresh_tokens (token_hash, session_id, user_id) VALUES ($1, $2, $3)",
            {sha256_hex(token), session_id, user_id});
  return token;
}

nlohmann::json session_answer(PgConnection& conn, ServiceState& state, const std::string& user_id,
                              const std::string& session_id, const std::string& refresh_token) {
  auto row = conn.exec("SELECT amr_method, extract(epoch FROM created_at)::bigint FROM auth.sessions WHERE id = $1",
                       {session_id});
  const std::string method = row.rows() ? row.value(0, 0) : "password";
  const int64_t started = row.rows() ? std::stoll(row.value(0, 1)) : now_seconds();
  nlohmann::json user = load_user(conn, user_id);
  const int64_t now = now_seconds();
  const int lifetime = state.access_token_seconds.load();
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
  if (!row.rows() || row.is_null(0, 0)) return nullptr;
  return nlohmann::json::parse(row.value(0, 0));
}

nlohmann::json issue_session(PgConnection& conn, ServiceState& state, const std::string& user_id,
                             const std::string& method) {
  const std::string session_id = random_uuid();
  conn.exec("INSERT INTO auth.sessions (id, user_id, amr_method) VALUES ($1, $2, $3)", {session_id, user_id, method});
  conn.exec("UPDATE auth.users SET last_sign_in_at = now() WHERE id = $1", {user_id});
  return session_answer(conn, state, user_id, session_id, new_refresh_token(conn, session_id, user_id));
}

std::variant<nlohmann::json, RefreshFault> refresh_session(PgConnection& conn, ServiceState& state,
                                                           const std::string& refresh_token) {
  auto row = conn.exec(
      "SELECT session_id, user_id, revoked_at IS NOT NULL, "
      "coalesce(extract(epoch FROM clock_timestamp() - revoked_at), 0) "
      "FROM auth.refresh_tokens WHERE token_hash = $1 FOR UPDATE",
      {sha256_hex(refresh_token)});
  if (!row.rows()) return RefreshFault::not_found;
  const std::string session_id = row.value(0, 0);
  const std::string user_id = row.value(0, 1);
  const bool revoked = row.value(0, 2) == "t";
  if (revoked && std::stod(row.value(0, 3)) > kReuseGraceSeconds) {
    // A token used again long after its rotation may have been stolen: end its whole session.
    conn.exec("DELETE FROM auth.sessions WHERE id = $1", {session_id});
    return RefreshFault::already_used;
  }
  if (!revoked) {
    conn.exec("UPDATE auth.refresh_tokens SET revoked_at = clock_timestamp() WHERE token_hash = $1",
              {sha256_hex(refresh_token)});
  }
  conn.exec("UPDATE auth.sessions SET updated_at = now() WHERE id = $1", {session_id});
  return session_answer(conn, state, user_id, session_id, new_refresh_token(conn, session_id, user_id));
}

std::optional<nlohmann::json> user_claims(const ServiceState& state, const std::string& token) {
  if (token.empty()) return std::nullopt;
  auto verified = jwt_verify(token, state.config.jwt_secret, now_seconds());
  auto* claims = std::get_if<nlohmann::json>(&verified);
  if (!claims || claims->value("role", "") != "authenticated" || !(*claims)["sub"].is_string()) return std::nullopt;
  return *claims;
}

}  // namespace vantory::cloud
