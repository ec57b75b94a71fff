// The Help tab's feedback: POST /functions/v1/feedback_submit_v2 with a bug report or an idea,
// checked as the app builds it and kept in service.feedback (which no role of the row interface
// can read); the page /feedback shows what was sent, newest first, for the person running the
// service. Too many reports from one client or device in an hour answer 429.
#include <fmt/format.h>

#include <regex>
#include <variant>

#include "auth_common.h"
#include "html.h"
#include "http_reply.h"
#include "routes.h"

namespace vantory::cloud {
namespace {

using nlohmann::json;

constexpr size_t kTitleLimit = 120;
// Both ends are inclusive and measured after trimming: a body of 10 units passes and one of 9 is
// refused.
constexpr size_t kBodyMinimum = 10;
// The typed text (at most 4,000) and the line the app adds: a blank line, "Vantory ", the version,
// " · " and the platform's name.
constexpr size_t kBodyLimit = 4000 + 200;
constexpr size_t kNameLimit = 200;

// Length as the app counts it: UTF-16 code units (a character beyond the first plane is two).
size_t utf16_length(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) {
    // Continuation bytes (10xxxxxx) add nothing, since the lead byte already counts for its whole
    // character. "é" (C3 A9) gives 1, and a four-byte character, whose lead byte is F0 or above,
    // gives 2 for its surrogate pair.
    if ((c & 0xC0) == 0x80) continue;
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

// Strips ASCII whitespace from both ends and leaves inner whitespace alone. Text of nothing but
// blanks becomes "", which the empty checks in read_report then catch.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

void refuse(httplib::Response& res, int status, const std::string& message) {
  reply_json(res, status, {{"ok", false}, {"error", message}});
}

struct Report {
  std::string board, platform, title, body, author_name, email;
  std::optional<std::string> device_id;
};

// The report, or the reason it is refused.
std::variant<Report, std::string> read_report(const json& body) {
  // A missing field and one that is not a string both come back as nullopt, so get never meets a
  // wrong type and the caller gets a message naming the field.
  auto text = [&](const char* name) -> std::optional<std::string> {
    auto it = body.find(name);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  Report r;
  // Each pair ties a member of r to its JSON name. The first failing field in this order decides
  // the message, and all six are read before any of the value checks below.
  for (auto [slot, name] : {std::pair{&r.board, "board"},
                            {&r.platform, "platform"},
                            {&r.title, "title"},
                            {&r.body, "body"},
                            {&r.author_name, "author_name"},
                            {&r.email, "email"}}) {
    auto value = text(name);
    if (!value) return fmt::format("{} is required", name);
    // PostgreSQL text cannot hold a NUL character, so the value could not be stored whole;
    // refusing it here gives a 400 that names the field.
    if (value->find('\0') != std::string::npos) return fmt::format("{} holds a NUL character", name);
    *slot = trimmed(*value);
  }
  // The comparison is case-sensitive but follows the trimming: " bugs " is accepted, "Bugs" is
  // not.
  if (r.board != "bugs" && r.board != "features") return std::string("board must be bugs or features");
  if (r.platform != "macos" && r.platform != "windows" && r.platform != "linux") {
    return std::string("platform must be macos, windows or linux");
  }
  if (r.title.empty() || utf16_length(r.title) > kTitleLimit) {
    return fmt::format("title needs 1 to {} characters", kTitleLimit);
  }
  const size_t body_length = utf16_length(r.body);
  if (body_length < kBodyMinimum || body_length > kBodyLimit) {
    return fmt::format("body needs {} to {} characters", kBodyMinimum, kBodyLimit);
  }
  if (r.author_name.empty() || utf16_length(r.author_name) > kNameLimit) {
    return std::string("author_name is required");
  }
  static const std::regex email(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)");
  // The size is counted in bytes and tested first, so the regex never runs on a long text.
  if (r.email.size() > 254 || !std::regex_match(r.email, email)) return std::string("email does not look right");
  // Always empty from the app: a form filled in by something else.
  auto website = body.find("website");
  // A missing field or "" passes; null, a number or any other text is refused. The type is tested
  // before get, which would throw on a value that is not a string.
  if (website != body.end() && !(website->is_string() && website->get<std::string>().empty())) {
    return std::string("website must be empty");
  }
  // Missing and null mean the same: device_id stays unset. A given id is kept exactly as sent,
  // untrimmed, and its limit of 64 counts bytes.
  if (auto device = body.find("device_id"); device != body.end() && !device->is_null()) {
    if (!device->is_string() || device->get<std::string>().empty() || device->get<std::string>().size() > 64 ||
        device->get<std::string>().find('\0') != std::string::npos) {
      return std::string("device_id must be a short text");
    }
    r.device_id = device->get<std::string>();
  }
  return r;
}

// Parses, validates, takes from the allowance and only then writes. A report refused with 400
// returns before feedback_tries is touched, so mistakes in a form do not use up the sender's
// tries.
void submit(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto body = parse_body(req);
  if (!body || !body->is_object()) return refuse(res, 400, "the body must be a JSON object");
  auto read = read_report(*body);
  // The variant holds a string exactly when the report was refused, so past this line std::get
  // cannot throw.
  if (auto* reason = std::get_if<std::string>(&read)) return refuse(res, 400, *reason);
  const Report& r = std::get<Report>(read);
  std::vector<std::string> keys = {"client:" + req.remote_addr};
  if (r.device_id) keys.push_back("device:" + *r.device_id);
  if (!state.feedback_tries.take(keys)) return refuse(res, 429, "Too many reports for now");
  auth_transaction(state, res, [&](PgConnection& conn) {
    // The values travel as parameters, apart from the SQL text, in the order of the column list.
    // An unset device_id is passed as nullopt, not as an empty text.
    conn.exec(
        "INSERT INTO service.feedback (board, platform, title, body, author_name, email, device_id, client) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
        {r.board, r.platform, r.title, r.body, r.author_name, r.email,
         r.device_id ? PgParam(*r.device_id) : std::nullopt, req.remote_addr});
    reply_json(res, 200, {{"ok", true}});
  });
}

void page(ServiceState& state, httplib::Response& res) {
  auth_transaction(state, res, [&](PgConnection& conn) {
    // The column order here fixes the indexes used below. coalesce turns a missing device id into
    // "" for display, and the limit keeps the page to the latest 200 reports.
    auto rows = conn.exec(
        "SELECT to_char(created_at, 'YYYY-MM-DD HH24:MI:SS'), board, platform, title, body, author_name, email, "
        "coalesce(device_id, '') FROM service.feedback ORDER BY id DESC LIMIT 200");
    std::vector<std::string> reports;
    for (int i = 0; i < rows.rows(); ++i) {
      // The arguments follow the layout, not the SELECT: name, email and device (5, 6, 7) come
      // before title and body (3, 4). Each value is escaped here because html_table_page inserts
      // rows as they are; pre-wrap keeps the line breaks the sender typed.
      reports.push_back(
          fmt::format("<tr><td>{}</td><td>{}<br>{}</td><td>{}<br>{}<br><small>{}</small></td>"
                      "<td><strong>{}</strong><div style=\"white-space:pre-wrap\">{}</div></td></tr>",
                      html_escape(rows.value(i, 0)), html_escape(rows.value(i, 1)), html_escape(rows.value(i, 2)),
                      html_escape(rows.value(i, 5)), html_escape(rows.value(i, 6)), html_escape(rows.value(i, 7)),
                      html_escape(rows.value(i, 3)), html_escape(rows.value(i, 4))));
    }
    res.set_content(html_table_page("Feedback",
                                    "Bug reports and ideas sent from the app's Help tab, newest first. "
                                    "<a href=\"/mailbox\">Mailbox</a>",
                                    {"Sent (UTC)", "Board", "From", "Report"}, reports, "Nothing sent yet."),
                    "text/html; charset=utf-8");
  });
}

}  // namespace

// The handlers hold state by reference, so it must outlive the server.
void install_feedback_routes(httplib::Server& server, ServiceState& state) {
  server.Post("/functions/v1/feedback_submit_v2",
              [&state](const httplib::Request& req, httplib::Response& res) { submit(state, req, res); });
  server.Get("/feedback", [&state](const httplib::Request&, httplib::Response& res) { page(state, res); });
}

// Returns every report, oldest first, unlike the page with its 200 newest. json_agg over no rows
// yields NULL, so coalesce supplies "[]" and the single result row always parses.
nlohmann::json sent_feedback(PgConnection& conn) {
  auto rows = conn.exec(
      "SELECT coalesce(json_agg(f ORDER BY f.id), '[]')::text FROM (SELECT id, board, platform, title, body, "
      "author_name, email, device_id, created_at FROM service.feedback) AS f");
  return json::parse(rows.value(0, 0));
}

}  // namespace vantory::cloud
