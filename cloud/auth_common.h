#pragma once
// Shared steps of the auth routes: one transaction per request, input checks, the code mails.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "pg.h"
#include "service_state.h"

namespace vantory::cloud {

constexpr int kCodeLifetimeSeconds = 3600;    // a sign-up or recovery code
constexpr int kFlowLifetimeSeconds = 300;     // an authorisation code waiting for its exchange
constexpr size_t kMinimumPasswordLength = 6;  // the hosted default; the desktop asks for more itself
// An auth call's body, and the user metadata an account keeps (as JSON text): access tokens carry
// the metadata, so it stays small enough for a request header.
constexpr size_t kAuthBodyLimit = 64 * 1024;
constexpr size_t kUserMetadataLimit = 16 * 1024;

// 413 for an auth body above kAuthBodyLimit.
void refuse_large_body(httplib::Response& res);
// 422 validation_failed for metadata above kUserMetadataLimit.
void refuse_large_metadata(httplib::Response& res);

// Runs `body` on a pooled connection inside one transaction; a database failure is answered
// as the auth service's error (503 when the database is unreachable).
template <typename Body>
void auth_transaction(ServiceState& state, httplib::Response& res, Body&& body);

// The JSON object of the body, or answers 400 bad_json and gives nullopt.
std::optional<nlohmann::json> auth_body(const httplib::Request& req, httplib::Response& res);

// The buckets of wrong tries a call for `email` takes from: the address and the client.
std::vector<std::string> try_keys(const httplib::Request& req, const std::string& email);
// 429 over_request_rate_limit: the same answer whether or not the address has an account.
void refuse_tries(httplib::Response& res);

std::string normalized_email(const nlohmann::json& body);
bool valid_email(const std::string& email);
std::string text_field(const nlohmann::json& body, const char* name);

// Sends a fresh six-digit code of `kind` ("signup" or "recovery") to the user and records it.
void mail_code(PgConnection& conn, const std::string& user_id, const std::string& email, const std::string& kind);

// Seconds to wait before another code mail may go to this user, 0 when one may go now.
int mail_wait_seconds(PgConnection& conn, const std::string& user_id, const std::string& kind, int interval_seconds);

void reply_db_failure(httplib::Response& res, const PgError& error);

template <typename Body>
void auth_transaction(ServiceState& state, httplib::Response& res, Body&& body) {
  try {
    auto conn = state.pool.acquire();
    in_transaction(*conn, [&] { body(*conn); });
  } catch (const PgError& error) {
    reply_db_failure(res, error);
  }
}

}  // namespace vantory::cloud
