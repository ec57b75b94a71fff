/*
 * Shapes results and failures into JSON answers, with both error dialects ending in reply_json. A
 * database failure goes through rest_error_from_pg to become a RestError that reply_rest_error can
 * send. The request side is covered by reading the JSON body and the bearer token.
 */
#include "http_reply.h"

#include "app/json_text.h"

namespace vantory::cloud {

void reply_json(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  // With the replace handler, invalid UTF-8 in a string becomes U+FFFD; the default handler would
  // throw.
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void reply_auth_error(httplib::Response& res, int status, const std::string& code, const std::string& message,
                      const nlohmann::json& extra) {
  nlohmann::json body = {{"code", code}, {"error_code", code}, {"msg", message}, {"message", message}};
  // Runs last, so a key in extra replaces a standard one of the same name.
  for (auto& [k, v] : extra.items()) body[k] = v;
  reply_json(res, status, body);
}

void reply_rest_error(httplib::Response& res, const RestError& error) {
  nlohmann::json body = {{"code", error.code},
                         {"details", error.details ? nlohmann::json(*error.details) : nlohmann::json(nullptr)},
                         {"hint", error.hint ? nlohmann::json(*error.hint) : nlohmann::json(nullptr)},
                         {"message", error.what()}};
  reply_json(res, error.status, body);
}

RestError rest_error_from_pg(const PgError& error, bool signed_in) {
  const std::string& s = error.sqlstate;
  int status = 500;
  // Exact codes are tested before the class prefixes below, which would also match them: 23505
  // (unique violation) gives 409, while 23502 falls through to the "23" class and gives 400.
  if (s == "23505" || s == "23503") {
    status = 409;
  } else if (s == "42501") {
    status = signed_in ? 403 : 401;
  } else if (s == "42P01") {
    status = 404;
  } else if (s.rfind("22", 0) == 0 || s.rfind("23", 0) == 0 || s.rfind("42", 0) == 0) {
    status = 400;
  } else if (s.rfind("08", 0) == 0 || s.rfind("53", 0) == 0 || s.rfind("57P", 0) == 0) {
    // Lost connections, exhausted resources and server shutdowns are temporary, unlike the default
    // 500.
    status = 503;
  }
  auto optional = [](const std::string& t) { return t.empty() ? std::nullopt : std::optional<std::string>(t); };
  return RestError(status, s, error.what(), optional(error.detail), optional(error.hint));
}

std::optional<nlohmann::json> parse_body(const httplib::Request& req) {
  // Bodies come from anyone who can reach the port: a value nested deeper than the limit is refused
  // before anything walks it (printing a row or a claim recurses once per level).
  return read_json_text(req.body, {.max_depth = kJsonDepthLimit}).value;
}

std::string bearer_token(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  // "Bearer " is seven characters, so a header with nothing after it yields "".
  if (header.size() > 7 && (header.rfind("Bearer ", 0) == 0 || header.rfind("bearer ", 0) == 0)) {
    return header.substr(7);
  }
  return "";
}

}  // namespace vantory::cloud
