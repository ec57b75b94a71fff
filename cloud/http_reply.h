#pragma once
// Answers in the two error dialects: the auth service's {code, error_code, msg, message} and the
// row interface's {code, details, hint, message}; and PostgreSQL failures turned into the latter.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "pg.h"
#include "rest_error.h"

namespace vantory::cloud {

void reply_json(httplib::Response& res, int status, const nlohmann::json& body);
void reply_auth_error(httplib::Response& res, int status, const std::string& code, const std::string& message,
                      const nlohmann::json& extra = nlohmann::json::object());
void reply_rest_error(httplib::Response& res, const RestError& error);

// The HTTP answer for a PostgreSQL failure of a row request; `signed_in` tells a user token from
// the key alone (42501 is then 403 or 401).
RestError rest_error_from_pg(const PgError& error, bool signed_in);

// The request body as JSON, or nullopt when it is not valid JSON.
std::optional<nlohmann::json> parse_body(const httplib::Request& req);

// "Bearer X" -> X; empty when absent.
std::string bearer_token(const httplib::Request& req);

}  // namespace vantory::cloud
