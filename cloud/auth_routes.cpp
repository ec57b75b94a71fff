// The e-mail and password calls of the auth service: sign-up with a six-digit code, verify,
// resend, the token grants (password, refresh_token, pkce), sign-out, recovery and the user.
#include <fmt/format.h>

#include "auth_common.h"
#include "auth_sessions.h"
#include "crypto.h"
#include "http_reply.h"
#include "routes.h"

namespace vantory::cloud {
namespace {

using nlohmann::json;

void refuse_rate(httplib::Response& res, int wait) {
  reply_auth_error(res, 429, "over_email_send_rate_limit",
                   fmt::format("For security purposes, you can only request this after {} seconds.", wait));
}

// True means carry on. False means the 422 is already written, so the caller must return without
// another answer.
bool check_password(httplib::Response& res, const std::string& password) {
  if (password.size() >= kMinimumPasswordLength) return true;
  reply_auth_error(res, 422, "weak_password",
                   fmt::format("Password should be at least {} characters.", kMinimumPasswordLength),
                   {{"weak_password", {{"reasons", json::array({"length"})}}}});
  return false;
}

// The answer to a sign-up with an address that already has a confirmed account: shaped like the
// answer to a new address (a fresh id, the request's metadata, no identities), nothing of the real one.
json made_up_user(PgConnection& conn, const std::string& email, const json& data) {
  const std::string now = conn.exec("SELECT to_json(now())#>>'{}'").value(0, 0);
  const std::string id = random_uuid();
  // The request's data is copied first and the four fixed fields are written over it, in the same
  // way as signup does for a new account. A "sub" sent by the caller is therefore replaced by the
  // fresh id in both answers.
  json metadata = data;
  metadata["email"] = email;
  metadata["email_verified"] = false;
  metadata["phone_verified"] = false;
  metadata["sub"] = id;
  return {{"id", id},
          {"aud", "authenticated"},
          {"role", "authenticated"},
          {"email", email},
          {"phone", ""},
          {"email_confirmed_at", nullptr},
          {"confirmed_at", nullptr},
          {"confirmation_sent_at", now},
          {"recovery_sent_at", nullptr},
          {"last_sign_in_at", nullptr},
          {"app_metadata", {{"provider", "email"}, {"providers", json::array({"email"})}}},
          {"user_metadata", metadata},
          {"identities", json::array()},
          {"created_at", now},
          {"updated_at", now},
          {"is_anonymous", false}};
}

// Three cases meet here: a confirmed account gets a made-up answer, an unconfirmed one gets its
// metadata merged and a new code, and an unknown address gets a new user with an e-mail identity.
// The last two share the mail and the reply at the end.
void signup(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto body = auth_body(req, res);
  if (!body) return;
  const std::string email = normalized_email(*body);
  const std::string password = text_field(*body, "password");
  if (email.empty()) return reply_auth_error(res, 400, "validation_failed", "To signup, please provide your email");
  if (!valid_email(email)) {
    return reply_auth_error(res, 400, "email_address_invalid", "Unable to validate email address: invalid format");
  }
  if (!check_password(res, password)) return;
  json data = body->value("data", json::object());
  // Anything but an object, such as null or a list, counts as no metadata and does not fail the
  // sign-up.
  if (!data.is_object()) data = json::object();
  if (data.dump().size() > kUserMetadataLimit) return refuse_large_metadata(res);
  // Hashed before anything is looked up, and outside the transaction: every address costs the
  // same time, and no database connection waits on the hash.
  const std::string password_hash = hash_password(password);

  auth_transaction(state, res, [&](PgConnection& conn) {
    // The row lock makes simultaneous sign-ups for one unconfirmed address take turns. The later
    // one then reads the send time that the earlier one wrote, and is told to wait instead of
    // causing a second mail.
    auto existing =
        conn.exec("SELECT id, email_confirmed_at IS NOT NULL FROM auth.users WHERE email = $1 FOR UPDATE", {email});
    if (existing.rows() && existing.value(0, 1) == "t") {
      // An address that already has an account: no mail, and nothing of that account.
      return reply_json(res, 200, made_up_user(conn, email, data));
    }
    std::string user_id;
    if (existing.rows()) {
      // Not confirmed yet: the first password stays, whoever signs up again with the address.
      user_id = existing.value(0, 0);
      if (int wait = mail_wait_seconds(conn, user_id, "signup", state.mail_interval_seconds)) {
        return refuse_rate(res, wait);
      }
      // Merge and size check are one statement. The row is known to exist and is locked, so no
      // returned row means that the merged text is too long: 10 KB stored plus 7 KB under other
      // keys passes the 16 KB limit, though each part alone is within it.
      auto merged = conn.exec(
          "UPDATE auth.users SET raw_user_meta_data = raw_user_meta_data || $2::jsonb, updated_at = now() "
          "WHERE id = $1 AND octet_length((raw_user_meta_data || $2::jsonb)::text) <= $3 RETURNING 1",
          {user_id, data.dump(), std::to_string(kUserMetadataLimit)});
      if (!merged.rows()) return refuse_large_metadata(res);
    } else {
      // The id is made here and not by the database, because the metadata and the identity both
      // carry it as "sub" before anything is inserted. The identity also uses it as its
      // provider_id.
      user_id = random_uuid();
      json metadata = data;
      metadata["email"] = email;
      metadata["email_verified"] = false;
      metadata["phone_verified"] = false;
      metadata["sub"] = user_id;
      conn.exec(
          "INSERT INTO auth.users (id, email, encrypted_password, raw_app_meta_data, raw_user_meta_data) "
          "VALUES ($1, $2, $3, '{\"provider\":\"email\",\"providers\":[\"email\"]}', $4::jsonb)",
          {user_id, email, password_hash, metadata.dump()});
      json identity = {{"sub", user_id}, {"email", email}, {"email_verified", false}, {"phone_verified", false}};
      conn.exec(
          "INSERT INTO auth.identities (id, user_id, provider, provider_id, identity_data) "
          "VALUES ($1, $2, 'email', $2, $3::jsonb)",
          {random_uuid(), user_id, identity.dump()});
    }
    // This must follow the insert, because mail_code updates the row by its id. Loading the user
    // last lets the answer show the send time just written.
    mail_code(conn, user_id, email, "signup");
    reply_json(res, 200, load_user(conn, user_id));
  });
}

void verify(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto body = auth_body(req, res);
  if (!body) return;
  const std::string type = text_field(*body, "type");
  const std::string email = normalized_email(*body);
  const std::string token = text_field(*body, "token");
  const bool recovery = type == "recovery";
  if (type != "signup" && type != "email" && !recovery) {
    return reply_auth_error(res, 400, "validation_failed", "Verify requires a verification type");
  }
  if (email.empty() || token.empty()) {
    return reply_auth_error(res, 400, "validation_failed", "Verify requires an email and a token");
  }
  // Every try takes one from the address's and the client's buckets; a right code gives it back.
  const auto keys = try_keys(req, email);
  // Taken before the lookup, so parallel calls cannot all try a code against the same remaining
  // allowance. A wrong or expired code returns without giving anything back.
  if (!state.code_tries.take(keys)) return refuse_tries(res);
  auth_transaction(state, res, [&](PgConnection& conn) {
    // Address, code and age are tested together, so an unknown address, a wrong code and an old
    // one all get the same 403. With a lifetime of 3600 s, a code sent 3599 s ago passes and one
    // sent exactly 3600 s ago does not. The lock makes a second call with the same code wait, and
    // by then the hash it looks for is gone.
    const char* sql = recovery ? "SELECT id FROM auth.users WHERE email = $1 AND recovery_code_hash = $2 "
                                 "AND recovery_sent_at > now() - make_interval(secs => $3) FOR UPDATE"
                               : "SELECT id FROM auth.users WHERE email = $1 AND confirmation_code_hash = $2 "
                                 "AND confirmation_sent_at > now() - make_interval(secs => $3) FOR UPDATE";
    auto row = conn.exec(sql, {email, sha256_hex(token), std::to_string(kCodeLifetimeSeconds)});
    if (!row.rows()) return reply_auth_error(res, 403, "otp_expired", "Token has expired or is invalid");
    state.code_tries.give_back(keys);
    const std::string user_id = row.value(0, 0);
    // Either kind of code proves that the mailbox is reachable, so both confirm the address, and
    // coalesce keeps the first confirmation time. A recovery leaves a pending sign-up code in
    // place. For the other types the CASE has no ELSE and yields NULL, which uses the code up. The
    // recovery code is cleared in both cases.
    conn.exec(
        "UPDATE auth.users SET email_confirmed_at = coalesce(email_confirmed_at, now()), "
        "confirmation_code_hash = CASE WHEN $2 THEN confirmation_code_hash END, recovery_code_hash = NULL, "
        "raw_user_meta_data = raw_user_meta_data || '{\"email_verified\":true}', updated_at = now() WHERE id = $1",
        {user_id, recovery ? "true" : "false"});
    conn.exec(
        "UPDATE auth.identities SET identity_data = identity_data || '{\"email_verified\":true}', "
        "updated_at = now() WHERE user_id = $1 AND provider = 'email'",
        {user_id});
    reply_json(res, 200, issue_session(conn, state, user_id, recovery ? "recovery" : "otp"));
  });
}

void resend(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto body = auth_body(req, res);
  if (!body) return;
  const std::string email = normalized_email(*body);
  if (text_field(*body, "type") != "signup") {
    return reply_auth_error(res, 400, "validation_failed", "Missing one of these types: signup, email_change");
  }
  if (!valid_email(email)) {
    return reply_auth_error(res, 400, "email_address_invalid", "Unable to validate email address: invalid format");
  }
  auth_transaction(state, res, [&](PgConnection& conn) {
    // Finds unconfirmed accounts only. An unknown or already confirmed address falls through to
    // the same empty object that follows a sent mail.
    auto row =
        conn.exec("SELECT id FROM auth.users WHERE email = $1 AND email_confirmed_at IS NULL FOR UPDATE", {email});
    if (row.rows()) {
      if (int wait = mail_wait_seconds(conn, row.value(0, 0), "signup", state.mail_interval_seconds)) {
        return refuse_rate(res, wait);
      }
      mail_code(conn, row.value(0, 0), email, "signup");
    }
    reply_json(res, 200, json::object());
  });
}

// Works in three steps: a short transaction copies out the account, the password is checked with
// no connection held, and a second transaction issues the session. The try is taken before all of
// them.
void password_grant(ServiceState& state, const httplib::Request& req, const json& body, httplib::Response& res) {
  const std::string email = normalized_email(body);
  const std::string password = text_field(body, "password");
  const auto keys = try_keys(req, email);
  if (!state.password_tries.take(keys)) return refuse_tries(res);
  std::optional<std::pair<std::string, bool>> account;  // id, confirmed
  std::optional<std::string> stored_hash;
  auth_transaction(state, res, [&](PgConnection& conn) {
    auto row = conn.exec(
        "SELECT id, encrypted_password, email_confirmed_at IS NOT NULL FROM auth.users WHERE email = $1", {email});
    if (!row.rows()) return;
    account = {row.value(0, 0), row.value(0, 2) == "t"};
    // Stays empty for an account that has no password. Such an account then takes the same path
    // below as an unknown address.
    stored_hash = row.optional_value(0, 1);
  });
  // A new cpp-httplib response has status -1, and the lambda above writes no answer, so any other
  // value comes from the database failure handler. Without this return, an outage would be
  // reported as wrong credentials. Adding a reply to that lambda would break the test.
  if (res.status != -1) return;  // the database failed
  // The hash is checked outside the transaction (no connection waits on it), and an address
  // without an account or a password spends the same time as one with a wrong password.
  bool right = false;
  if (stored_hash) {
    right = verify_password(*stored_hash, password);
  } else {
    spend_password_check(password);
  }
  if (!account || !right) return reply_auth_error(res, 400, "invalid_credentials", "Invalid login credentials");
  // A right password gets its tries back even when the address is still unconfirmed. The
  // unconfirmed answer comes after the password check, so only someone who knows the password sees
  // it.
  state.password_tries.give_back(keys);
  if (!account->second) return reply_auth_error(res, 400, "email_not_confirmed", "Email not confirmed");
  auth_transaction(state, res, [&](PgConnection& conn) {
    reply_json(res, 200, issue_session(conn, state, account->first, "password"));
  });
}

void refresh_grant(ServiceState& state, const json& body, httplib::Response& res) {
  const std::string token = text_field(body, "refresh_token");
  auth_transaction(state, res, [&](PgConnection& conn) {
    if (token.empty()) {
      return reply_auth_error(res, 400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
    }
    // The result holds either the new session as JSON or a fault. A token that was already used
    // gets its own error code, and the other faults share the answer for an unknown token.
    auto result = refresh_session(conn, state, token);
    if (auto* session = std::get_if<json>(&result)) return reply_json(res, 200, *session);
    if (std::get<RefreshFault>(result) == RefreshFault::already_used) {
      return reply_auth_error(res, 400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    }
    reply_auth_error(res, 400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
  });
}

// Exchanges a stored authorisation code for a session. The caller shows that it began the flow by
// sending the verifier whose SHA-256, in base64url, equals the challenge saved with the code.
void pkce_grant(ServiceState& state, const json& body, httplib::Response& res) {
  const std::string code = text_field(body, "auth_code");
  const std::string verifier = text_field(body, "code_verifier");
  auth_transaction(state, res, [&](PgConnection& conn) {
    // The lock lets one exchange at a time work on a code. A second one waits, finds the row
    // deleted and gets the 404, the same answer as for a code older than 300 s.
    auto row = conn.exec(
        "SELECT user_id, code_challenge FROM auth.flow_states WHERE auth_code = $1 "
        "AND created_at > now() - make_interval(secs => $2) FOR UPDATE",
        {code, std::to_string(kFlowLifetimeSeconds)});
    if (!row.rows()) {
      return reply_auth_error(res, 404, "flow_state_not_found", "invalid flow state, no valid flow state found");
    }
    if (verifier.empty() || !equal_constant_time(sha256_base64url(verifier), row.value(0, 1))) {
      return reply_auth_error(res, 400, "bad_code_verifier",
                              "code challenge does not match previously saved code verifier");
    }
    // Deleted in the same transaction that issues the session, so a code yields one session at
    // most. A wrong verifier returns earlier and leaves the row until its lifetime ends.
    conn.exec("DELETE FROM auth.flow_states WHERE auth_code = $1", {code});
    reply_json(res, 200, issue_session(conn, state, row.value(0, 0), "oauth"));
  });
}

void token(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto body = auth_body(req, res);
  if (!body) return;
  // The grant type is a request parameter, not a field of the JSON body. A missing one reads as an
  // empty string and ends in the 400 below.
  const std::string grant = req.get_param_value("grant_type");
  if (grant == "password") return password_grant(state, req, *body, res);
  if (grant == "refresh_token") return refresh_grant(state, *body, res);
  if (grant == "pkce") return pkce_grant(state, *body, res);
  reply_auth_error(res, 400, "unsupported_grant_type", "unsupported_grant_type");
}

// The caller's claims, or answers 401/403 and gives nullopt.
std::optional<json> signed_in(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  const std::string jwt = bearer_token(req);
  // The publishable key in the bearer header means that no user is signed in, so it gets the 401
  // of a missing token, not the 403 of a broken one.
  if (jwt.empty() || jwt == state.config.publishable_key) {
    reply_auth_error(res, 401, "no_authorization", "This endpoint requires a valid Bearer token");
    return std::nullopt;
  }
  auto claims = user_claims(state, jwt);
  if (!claims) {
    reply_auth_error(res, 403, "bad_jwt", "invalid JWT: unable to parse or verify signature, or token is expired");
  }
  return claims;
}

void logout(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto claims = signed_in(state, req, res);
  if (!claims) return;
  // With no scope given, every session of the user ends. "local" ends the caller's own session,
  // and "others" ends all but that one. Unknown scopes are refused before the transaction, so the
  // last branch below is reached by "global" alone.
  const std::string scope = req.has_param("scope") ? req.get_param_value("scope") : "global";
  if (scope != "global" && scope != "local" && scope != "others") {
    return reply_auth_error(res, 400, "validation_failed", "Unsupported logout scope");
  }
  const std::string user_id = (*claims)["sub"];
  const std::string session_id = claims->value("session_id", "");
  auth_transaction(state, res, [&](PgConnection& conn) {
    if (scope == "local") {
      conn.exec("DELETE FROM auth.sessions WHERE id = $1 AND user_id = $2", {session_id, user_id});
    } else if (scope == "others") {
      conn.exec("DELETE FROM auth.sessions WHERE user_id = $1 AND id <> $2", {user_id, session_id});
    } else {
      conn.exec("DELETE FROM auth.sessions WHERE user_id = $1", {user_id});
    }
    // Set after the delete has run without an error. The number of deleted rows is not looked at,
    // so a session that is already gone also gives 204.
    res.status = 204;
  });
}

void recover(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto body = auth_body(req, res);
  if (!body) return;
  const std::string email = normalized_email(*body);
  if (!valid_email(email)) {
    return reply_auth_error(res, 400, "email_address_invalid", "Unable to validate email address: invalid format");
  }
  // A second request within the interval answers 429, as the hosted backend does; the interval is
  // kept per address, with or without an account, so the answer tells nobody which have one.
  if (int wait = state.take_recovery_mail(email)) return refuse_rate(res, wait);
  auth_transaction(state, res, [&](PgConnection& conn) {
    auto row = conn.exec("SELECT id FROM auth.users WHERE email = $1 FOR UPDATE", {email});
    // Only an existing account gets a mail, but the reply below is the same empty object either
    // way.
    if (row.rows()) mail_code(conn, row.value(0, 0), email, "recovery");
    reply_json(res, 200, json::object());
  });
}

void get_user(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto claims = signed_in(state, req, res);
  if (!claims) return;
  auth_transaction(state, res, [&](PgConnection& conn) {
    // An access token can outlive its session, since its signature and expiry stay good after a
    // sign-out. Looking up the session row makes the sign-out count at once.
    auto row = conn.exec("SELECT 1 FROM auth.sessions WHERE id = $1 AND user_id = $2",
                         {claims->value("session_id", ""), (*claims)["sub"].get<std::string>()});
    if (!row.rows()) {
      return reply_auth_error(res, 403, "session_not_found", "Session from session_id claim in JWT does not exist");
    }
    reply_json(res, 200, load_user(conn, (*claims)["sub"]));
  });
}

void update_user(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto claims = signed_in(state, req, res);
  if (!claims) return;
  auto body = auth_body(req, res);
  if (!body) return;
  const std::string user_id = (*claims)["sub"];
  // "data" of another type is ignored, not refused. A call with neither usable data nor a password
  // changes nothing and returns the user as stored.
  const bool has_data = body->contains("data") && (*body)["data"].is_object();
  if (has_data && (*body)["data"].dump().size() > kUserMetadataLimit) return refuse_large_metadata(res);
  std::optional<std::string> password_hash;
  // A password that is present but not a string, such as null, reads as empty and is refused as
  // too short. Leaving the field out is the way to keep the old one. The hash is made here so that
  // no connection waits on it.
  if (body->contains("password")) {
    const std::string password = text_field(*body, "password");
    if (!check_password(res, password)) return;
    password_hash = hash_password(password);
  }
  auth_transaction(state, res, [&](PgConnection& conn) {
    auto row = conn.exec("SELECT 1 FROM auth.sessions WHERE id = $1 AND user_id = $2",
                         {claims->value("session_id", ""), user_id});
    if (!row.rows()) {
      return reply_auth_error(res, 403, "session_not_found", "Session from session_id claim in JWT does not exist");
    }
    // The metadata first: refused, nothing of the call is kept.
    if (has_data) {
      // The merge works on top-level keys, with the new value winning: {"a":1,"b":2} and {"b":3}
      // give {"a":1,"b":3}. A nested object is replaced whole, and a null is stored as null
      // without removing its key.
      auto merged = conn.exec(
          "UPDATE auth.users SET raw_user_meta_data = raw_user_meta_data || $2::jsonb, updated_at = now() "
          "WHERE id = $1 AND octet_length((raw_user_meta_data || $2::jsonb)::text) <= $3 RETURNING 1",
          {user_id, (*body)["data"].dump(), std::to_string(kUserMetadataLimit)});
      if (!merged.rows()) return refuse_large_metadata(res);
    }
    if (password_hash) {
      conn.exec("UPDATE auth.users SET encrypted_password = $2, updated_at = now() WHERE id = $1",
                {user_id, *password_hash});
    }
    reply_json(res, 200, load_user(conn, user_id));
  });
}

}  // namespace

// Registers each handler behind a small adapter that adds the shared state. The adapters keep a
// reference to that state, so it must outlive the server. The server may run handlers on several
// threads at once, all with this one state. A new handler needs the same three parameters to fit
// bind; the grant functions differ because token calls them.
void install_auth_routes(httplib::Server& server, ServiceState& state) {
  auto bind = [&state](void (*handler)(ServiceState&, const httplib::Request&, httplib::Response&)) {
    return [&state, handler](const httplib::Request& req, httplib::Response& res) { handler(state, req, res); };
  };
  server.Post("/auth/v1/signup", bind(signup));
  server.Post("/auth/v1/verify", bind(verify));
  server.Post("/auth/v1/resend", bind(resend));
  server.Post("/auth/v1/token", bind(token));
  server.Post("/auth/v1/logout", bind(logout));
  server.Post("/auth/v1/recover", bind(recover));
  server.Get("/auth/v1/user", bind(get_user));
  server.Put("/auth/v1/user", bind(update_user));
}

}  // namespace vantory::cloud
