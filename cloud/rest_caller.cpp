/*
 * Turns a request's bearer token into a role and claims, then runs SQL under them. The Caller
 * built by caller_of feeds exec_as, which puts both into the transaction's settings ahead of the
 * statement.
 */
#include "rest_caller.h"

#include <chrono>

#include "http_reply.h"
#include "jwt.h"
#include "rest_error.h"

namespace vantory::cloud {

using nlohmann::json;

Caller caller_of(const ServiceState& state, const httplib::Request& req) {
  const std::string token = bearer_token(req);
  // Compared before any JWT check, so the key itself is never verified as a token; its claims are
  // made here.
  if (token.empty() || token == state.config.publishable_key) return {false, {{"role", "anon"}}};
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  auto verified = jwt_verify(token, state.config.jwt_secret, now);
  if (auto* fault = std::get_if<JwtFault>(&verified)) {
    if (*fault == JwtFault::expired) throw RestError(401, "PGRST303", "JWT expired");
    throw RestError(401, "PGRST301",
                    *fault == JwtFault::malformed ? "Expected 3 parts in JWT; got 1" : "JWSError JWSInvalidSignature");
  }
  json claims = std::get<json>(verified);
  const std::string role = claims.value("role", "");
  // A verified token with no role claim reads as "" and is refused too.
  if (role != "authenticated" && role != "anon") throw RestError(401, "PGRST301", "JWT role is not allowed");
  return {role == "authenticated", claims};
}

PgResult exec_as(const ServiceState& state, PgConnection& conn, const Caller& caller, const PgStatement& statement,
                 PgConnection::Finish finish) {
  // The role (as SET LOCAL ROLE would), the claims and the stamp switch, for this transaction only.
  const PgStatement enter{
      "SELECT set_config('role', $1, true), set_config('request.jwt.claims', $2, true), "
      "set_config('vantory.stamp_updated_at', $3, true)",
      {caller.signed_in ? "authenticated" : "anon", caller.claims.dump(), state.stamp_updated_at ? "on" : "off"}};
  // One transaction must hold both: the settings are local to it and would be gone after a commit
  // in between. `enter` goes first, so back() is the statement's own result.
  auto results = conn.exec_transaction({enter, statement}, finish);
  return std::move(results.back());
}

}  // namespace vantory::cloud
