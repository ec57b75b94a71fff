// Google sign-in by PKCE. The service stands in for the identity provider with its own page:
//   GET /auth/v1/authorize?provider=google&redirect_to=R&code_challenge=C  -> 302 /auth/v1/idp?state=S
//   GET /auth/v1/idp?state=S  (the stand-in page; a queued test identity answers at once)
//   POST /auth/v1/idp          -> 302 R?code=<uuid>  (or R?error=access_denied&error_code=...)
//   POST /auth/v1/token?grant_type=pkce {auth_code, code_verifier} (auth_routes.cpp)
#include <fmt/format.h>

#include "auth_common.h"
#include "crypto.h"
#include "html.h"
#include "http_reply.h"
#include "redirect_glob.h"
#include "routes.h"

namespace vantory::cloud {
namespace {

using nlohmann::json;
// Ten minutes, counted by the database clock from the created_at of the stored request to the
// moment `finish` claims it.
constexpr int kRequestLifetimeSeconds = 600;

// Inserts the query before any fragment, since text after '#' would belong to the fragment.
// "/cb?x=1#top" with "code=abc" gives "/cb?x=1&code=abc#top", and "/cb" gives "/cb?code=abc". The
// caller must have encoded the values in `query`.
std::string with_query(const std::string& url, const std::string& query) {
  const auto hash = url.find('#');
  std::string base = url.substr(0, hash);
  base += (base.find('?') == std::string::npos ? '?' : '&') + query;
  return hash == std::string::npos ? base : base + url.substr(hash);
}

// The fallback target when a requested redirect is not allowed. `base_url` is built in main
// without a trailing slash, so one is added here.
std::string site_url(const ServiceState& state) {
  return state.config.site_url.empty() ? state.base_url + "/" : state.config.site_url;
}

// Checks the request and stores it under a random state. The browser carries only that state
// onward, while the redirect target and the challenge wait in the database for `finish`, so later
// steps cannot change them.
void authorize(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  const std::string provider = req.get_param_value("provider");
  if (provider != "google") {
    return reply_auth_error(res, 400, "validation_failed", "Unsupported provider: provider is not enabled");
  }
  const std::string challenge = req.get_param_value("code_challenge");
  std::string method = req.get_param_value("code_challenge_method");
  // Clients may send "S256" or "s256". The cast to unsigned char is needed because tolower is
  // undefined for negative char values.
  for (auto& c : method) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (challenge.empty() || method != "s256") {
    return reply_auth_error(res, 400, "validation_failed", "PKCE flow requires code_challenge and method s256");
  }
  std::string redirect = req.get_param_value("redirect_to");
  // A redirect that is missing or not allowed does not fail the sign-in: it is replaced before
  // being stored, so `finish` can use the stored target without checking it again.
  if (!redirect_allowed(state.config.redirect_allow, redirect)) redirect = site_url(state);
  const std::string request_state = random_token(24);
  auth_transaction(state, res, [&](PgConnection& conn) {
    conn.exec("INSERT INTO auth.oauth_requests (state, provider, redirect_to, code_challenge) VALUES ($1, $2, $3, $4)",
              {request_state, provider, redirect, challenge});
    res.set_redirect("/auth/v1/idp?state=" + url_encode(request_state), 302);
  });
}

// Signs the identity in (finding its user, linking an account of the same address, or creating
// one) and answers the redirect with a code; or the redirect with the error.
void finish(PgConnection& conn, httplib::Response& res, const std::string& request_state, const json& answer) {
  // Deleting and reading in one statement claims the request: when the same form is submitted
  // twice, only one submission gets the row. An unknown, used or expired state returns no row, and
  // without one there is no redirect target, hence a page instead of a redirect.
  auto row = conn.exec(
      "DELETE FROM auth.oauth_requests WHERE state = $1 AND created_at > now() - make_interval(secs => $2) "
      "RETURNING redirect_to, code_challenge",
      {request_state, std::to_string(kRequestLifetimeSeconds)});
  if (!row.rows()) {
    res.status = 400;
    res.set_content(html_page("Sign-in expired", "<p>This sign-in has expired. Go back to Vantory and try again.</p>"),
                    "text/html; charset=utf-8");
    return;
  }
  const std::string redirect = row.value(0, 0);
  // A refusal uses up the request as well, and goes back to the app as query parameters. Fields
  // missing from the answer take the defaults given here.
  if (answer.contains("error")) {
    const std::string code = answer.value("error_code", "access_denied");
    const std::string description = answer.value("error_description", "The user denied the sign-in.");
    return res.set_redirect(with_query(redirect, fmt::format("error={}&error_code={}&error_description={}",
                                                             url_encode(answer.value("error", "access_denied")),
                                                             url_encode(code), url_encode(description))),
                            302);
  }
  std::string email = normalized_email(answer);
  if (!valid_email(email)) {
    res.status = 400;
    res.set_content(html_page("Sign-in", "<p>Enter a valid email address.</p>"), "text/html; charset=utf-8");
    return;
  }
  const std::string full_name = answer.value("full_name", email.substr(0, email.find('@')));
  const std::string avatar = answer.value("avatar_url", "");
  // Without a "sub", the id is the first 21 hex digits of a hash of the address, so the same
  // address finds the same identity at the next sign-in.
  const std::string provider_id = answer.value("sub", sha256_hex("google:" + email).substr(0, 21));
  json metadata = {{"iss", "https://accounts.google.com"},
                   {"sub", provider_id},
                   {"provider_id", provider_id},
                   {"full_name", full_name},
                   {"name", full_name},
                   {"email", email},
                   {"email_verified", true},
                   {"phone_verified", false}};
  if (!avatar.empty()) {
    metadata["avatar_url"] = avatar;
    metadata["picture"] = avatar;
  }
  std::string user_id;
  // The identity is looked up before the address, so a known provider id keeps its user even if
  // the address in the answer has changed.
  auto identity =
      conn.exec("SELECT user_id FROM auth.identities WHERE provider = 'google' AND provider_id = $1", {provider_id});
  if (identity.rows()) {
    user_id = identity.value(0, 0);
  } else {
    // FOR UPDATE locks the user row until the transaction ends, so the confirmation state read
    // here cannot change before the account is linked or reset.
    auto user =
        conn.exec("SELECT id, email_confirmed_at IS NOT NULL FROM auth.users WHERE email = $1 FOR UPDATE", {email});
    if (user.rows()) {
      user_id = user.value(0, 0);
      // PostgreSQL's text form of a true boolean is "t". A confirmed account skips the reset and
      // keeps its password and sessions.
      if (user.value(0, 1) != "t") {
        // An account nobody confirmed: whoever made it may not own the address that Google has just
        // vouched for. Its password, identities, codes, sessions and metadata go; Google's stay.
        conn.exec("DELETE FROM auth.identities WHERE user_id = $1", {user_id});
        conn.exec("DELETE FROM auth.sessions WHERE user_id = $1", {user_id});
        conn.exec(
            "UPDATE auth.users SET encrypted_password = NULL, confirmation_code_hash = NULL, "
            "recovery_code_hash = NULL, raw_user_meta_data = '{}', "
            "raw_app_meta_data = '{\"provider\":\"google\",\"providers\":[\"google\"]}' WHERE id = $1",
            {user_id});
      }
    } else {
      // The user starts with empty metadata. The update shared by all paths fills it in below.
      user_id = random_uuid();
      conn.exec(
          "INSERT INTO auth.users (id, email, email_confirmed_at, raw_app_meta_data, raw_user_meta_data) "
          "VALUES ($1, $2, now(), '{\"provider\":\"google\",\"providers\":[\"google\"]}', '{}')",
          {user_id, email});
    }
    // Reached for a linked account and for a new one alike. In the unconfirmed case it must come
    // after the DELETE above, which would otherwise remove this identity too.
    conn.exec(
        "INSERT INTO auth.identities (id, user_id, provider, provider_id, identity_data) "
        "VALUES ($1, $2, 'google', $3, $4::jsonb)",
        {random_uuid(), user_id, provider_id, metadata.dump()});
  }
  // Runs for known and newly inserted identities, so the stored profile follows the latest answer
  // and the sign-in time is set on each path.
  conn.exec(
      "UPDATE auth.identities SET identity_data = $2::jsonb, last_sign_in_at = now(), updated_at = now() "
      "WHERE provider = 'google' AND provider_id = $1",
      {provider_id, metadata.dump()});
  // coalesce keeps an earlier confirmation time. The jsonb || merges top-level keys with the right
  // side winning: {"name":"A","x":1} with {"name":"B"} becomes {"name":"B","x":1}.
  conn.exec(
      "UPDATE auth.users SET email_confirmed_at = coalesce(email_confirmed_at, now()), "
      "raw_user_meta_data = raw_user_meta_data || $2::jsonb, updated_at = now() WHERE id = $1",
      {user_id, metadata.dump()});
  // The code is stored with the challenge from the original request, so the token step can check
  // the app's verifier against it. The redirect carries the code alone, not a session.
  const std::string code = random_uuid();
  conn.exec("INSERT INTO auth.flow_states (auth_code, user_id, code_challenge, provider) VALUES ($1, $2, $3, 'google')",
            {code, user_id, row.value(0, 1)});
  res.set_redirect(with_query(redirect, "code=" + code), 302);
}

// A queued identity is passed straight to `finish` and no form is shown. Otherwise the state
// travels through the form as a hidden field, escaped because it comes from the query string.
void identity_page(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  const std::string request_state = req.get_param_value("state");
  if (auto queued = state.pop_google()) {
    return auth_transaction(state, res, [&](PgConnection& conn) { finish(conn, res, request_state, *queued); });
  }
  // formnovalidate on Cancel lets the user leave even when the required email field is empty or
  // malformed.
  const std::string body = fmt::format(
      "<h1>Sign in with Google</h1><p>This local service stands in for Google: choose the account to sign in "
      "with.</p><form method=\"post\" action=\"/auth/v1/idp\"><input type=\"hidden\" name=\"state\" value=\"{}\">"
      "<label>Email <input name=\"email\" type=\"email\" required value=\"google.user@example.com\"></label>"
      "<label>Name <input name=\"full_name\" value=\"Google User\"></label>"
      "<button name=\"action\" value=\"continue\" type=\"submit\">Continue</button>"
      "<button name=\"action\" value=\"cancel\" type=\"submit\" formnovalidate>Cancel</button></form>",
      html_escape(request_state));
  res.set_content(html_page("Sign in with Google", body), "text/html; charset=utf-8");
}

// Turns the posted form into the same JSON shape a queued identity has, so `finish` serves both.
// The form sends no "sub" or "avatar_url", so the id is derived from the address and no picture is
// stored.
void identity_answer(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  json answer = json::object();
  // Only the exact value "cancel" refuses. Any other action, or none, continues and leaves the
  // email check to `finish`.
  if (req.get_param_value("action") == "cancel") {
    answer = {{"error", "access_denied"}, {"error_code", "access_denied"}};
  } else {
    answer = {{"email", req.get_param_value("email")}, {"full_name", req.get_param_value("full_name")}};
  }
  const std::string request_state = req.get_param_value("state");
  auth_transaction(state, res, [&](PgConnection& conn) { finish(conn, res, request_state, answer); });
}

}  // namespace

// The idp path is registered twice: GET shows the form or answers from the queue, POST takes the
// submitted form.
void install_oauth_routes(httplib::Server& server, ServiceState& state) {
  server.Get("/auth/v1/authorize",
             [&state](const httplib::Request& req, httplib::Response& res) { authorize(state, req, res); });
  server.Get("/auth/v1/idp",
             [&state](const httplib::Request& req, httplib::Response& res) { identity_page(state, req, res); });
  server.Post("/auth/v1/idp",
              [&state](const httplib::Request& req, httplib::Response& res) { identity_answer(state, req, res); });
}

}  // namespace vantory::cloud
