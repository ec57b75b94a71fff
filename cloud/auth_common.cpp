/*
 * Holds the steps that the auth handlers share: reading and checking the request body, cleaning up
 * addresses, mailing codes and turning database errors into HTTP answers. A handler first calls
 * auth_body, whose empty result means that the refusal is already written and the handler must
 * just return. The field helpers then read from the object it gave. The mail functions take the
 * caller's connection and work on its row in auth.users, where the send time written by mail_code
 * is what mail_wait_seconds later measures from.
 */
#include "auth_common.h"

#include <fmt/format.h>

#include <regex>

#include "crypto.h"
#include "http_reply.h"
#include "mail.h"

namespace vantory::cloud {

namespace {

// PostgreSQL's text holds no NUL character; one anywhere in a body (a key or a string) is refused
// before it reaches the database.
bool holds_nul(const nlohmann::json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>().find('\0') != std::string::npos;
  if (value.is_array()) {
    for (const auto& item : value) {
      if (holds_nul(item)) return true;
    }
  }
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      if (key.find('\0') != std::string::npos || holds_nul(item)) return true;
    }
  }
  return false;
}

}  // namespace

void refuse_large_body(httplib::Response& res) {
  reply_auth_error(res, 413, "request_too_large",
                   fmt::format("The request body is larger than {} bytes", kAuthBodyLimit));
}

void refuse_large_metadata(httplib::Response& res) {
  reply_auth_error(res, 422, "validation_failed",
                   fmt::format("User metadata is too large: at most {} bytes", kUserMetadataLimit));
}

std::optional<nlohmann::json> auth_body(const httplib::Request& req, httplib::Response& res) {
  // The size is tested before parsing, so an oversized body costs no parsing and no recursive
  // walk.
  if (req.body.size() > kAuthBodyLimit) {
    refuse_large_body(res);
    return std::nullopt;
  }
  auto body = parse_body(req);
  if (!body || !body->is_object()) {
    reply_auth_error(res, 400, "bad_json", "Could not parse request body as JSON");
    return std::nullopt;
  }
  if (holds_nul(*body)) {
    reply_auth_error(res, 400, "validation_failed", "The request holds a NUL character, which no field may contain");
    return std::nullopt;
  }
  return body;
}

// The prefixes keep the two kinds of bucket apart. One call draws on both, so changing only the
// address or only the client still uses up the other.
std::vector<std::string> try_keys(const httplib::Request& req, const std::string& email) {
  return {"address:" + email, "client:" + req.remote_addr};
}

void refuse_tries(httplib::Response& res) {
  reply_auth_error(res, 429, "over_request_rate_limit", "Request rate limit reached");
}

// A missing field and one that is not a string both give an empty string, so callers have a single
// case to test. The body must be an object, which auth_body ensures.
std::string text_field(const nlohmann::json& body, const char* name) {
  auto it = body.find(name);
  return it != body.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string normalized_email(const nlohmann::json& body) {
  std::string email = text_field(body, "email");
  const auto first = email.find_first_not_of(" \t\r\n");
  const auto last = email.find_last_not_of(" \t\r\n");
  email = first == std::string::npos ? "" : email.substr(first, last - first + 1);
  for (auto& c : email) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return email;
}

bool valid_email(const std::string& email) {
  static const std::regex pattern(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)");
  return email.size() <= 254 && std::regex_match(email, pattern);
}

void mail_code(PgConnection& conn, const std::string& user_id, const std::string& email, const std::string& kind) {
  // The row keeps only the hash. A new code overwrites the previous one of its kind, so only the
  // latest mail works.
  const std::string code = random_digits(6);
  const bool signup = kind == "signup";
  conn.exec(signup ? "UPDATE auth.users SET confirmation_code_hash = $2, confirmation_sent_at = now() WHERE id = $1"
                   : "UPDATE auth.users SET recovery_code_hash = $2, recovery_sent_at = now() WHERE id = $1",
            {user_id, sha256_hex(code)});
  const std::string subject = signup ? "Confirm your signup" : "Reset your password";
  const std::string body =
      signup ? fmt::format("Your Vantory confirmation code is {}. It expires in one hour.", code)
             : fmt::format(
                   "Someone asked to reset the password of your Vantory account. Your reset code is {}. "
                   "It expires in one hour. If it was not you, ignore this mail.",
                   code);
  send_mail(conn, email, kind, subject, body, code);
}

int mail_wait_seconds(PgConnection& conn, const std::string& user_id, const std::string& kind, int interval_seconds) {
  // With an interval of 60, a mail sent 20 s ago gives 40, and one sent 90 s ago gives -30, raised
  // to 0. A part of a second rounds up, so 0.2 s left still counts as 1. No row or no earlier mail
  // gives 0.
  auto row = conn.exec(fmt::format("SELECT ceil(extract(epoch FROM {} + make_interval(secs => $2) - now()))::int "
                                   "FROM auth.users WHERE id = $1",
                                   kind == "signup" ? "confirmation_sent_at" : "recovery_sent_at"),
                       {user_id, std::to_string(interval_seconds)});
  if (!row.rows() || row.is_null(0, 0)) return 0;
  return std::max(0, std::stoi(row.value(0, 0)));
}

void reply_db_failure(httplib::Response& res, const PgError& error) {
  // A value the database refuses (data exceptions, integrity violations) is the caller's input.
  if (error.sqlstate.rfind("22", 0) == 0 || error.sqlstate.rfind("23", 0) == 0) {
    return reply_auth_error(res, 400, "validation_failed", fmt::format("Invalid input: {}", error.what()));
  }
  // Class 08 is a connection failure, and the 57P codes include a server that is shutting down or
  // still starting. Both may pass, hence 503 instead of 500.
  const bool unreachable = error.sqlstate.rfind("08", 0) == 0 || error.sqlstate.rfind("57P", 0) == 0;
  reply_auth_error(res, unreachable ? 503 : 500, "unexpected_failure",
                   unreachable ? "Database unavailable" : fmt::format("Database error: {}", error.what()));
}

}  // namespace vantory::cloud
