#pragma once
// Sessions of the auth service: issuing one (a session row, a refresh token kept only as its
// digest, an HS256 access token), rotating its refresh token, and reading the caller's token.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "pg.h"
#include "service_state.h"

namespace vantory::cloud {

// The user record (auth.user_json) or null.
nlohmann::json load_user(PgConnection& conn, const std::string& user_id);

// A new session for the user, signed in by `method` ("password", "otp", "oauth"...).
nlohmann::json issue_session(PgConnection& conn, ServiceState& state, const std::string& user_id,
                             const std::string& method);

enum class RefreshFault { not_found, already_used };
// The session of a refresh token, with the token rotated. A reuse of the token the active one
// replaced answers the active token, whenever it comes; a reuse of an older one within the reuse
// interval (10 s) does too; any other reuse ends the session.
std::variant<nlohmann::json, RefreshFault> refresh_session(PgConnection& conn, ServiceState& state,
                                                           const std::string& refresh_token);

// The checked claims of a user access token; nullopt when it is missing, forged or expired.
std::optional<nlohmann::json> user_claims(const ServiceState& state, const std::string& token);

}  // namespace vantory::cloud
