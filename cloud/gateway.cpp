// Around every route: CORS, the publishable-key check, the injected faults of the test routes,
// and the request log (method, path, query, Prefer, rows; never a body or a token).
#include <chrono>
#include <thread>

#include "http_reply.h"
#include "routes.h"

namespace vantory::cloud {
namespace {

thread_local int t_rows = -1;

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Browser pages and the test routes go without the key; every call of the client library sends it.
bool needs_key(const std::string& path) {
  if (starts_with(path, "/rest/v1/") || starts_with(path, "/functions/v1/")) return true;
  if (!starts_with(path, "/auth/v1/")) return false;
  return path != "/auth/v1/authorize" && path != "/auth/v1/idp";
}

bool is_client_call(const std::string& path) {
  return starts_with(path, "/rest/v1/") || starts_with(path, "/auth/v1/") || starts_with(path, "/functions/v1/");
}

std::string query_text(const httplib::Request& req) {
  const auto q = req.target.find('?');
  return q == std::string::npos ? "" : req.target.substr(q + 1);
}

// Answers a fault; true when the request is fully handled by it.
bool apply_fault(const Fault& fault, httplib::Response& res) {
  if (fault.kind == "delay") {
    std::this_thread::sleep_for(std::chrono::milliseconds(fault.delay_ms));
    return false;
  }
  if (fault.kind == "reset") {
    // Headers go out, then the connection closes before the body: the client sees a broken answer.
    res.status = 200;
    res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink&) { return false; });
    return true;
  }
  if (fault.kind == "html") {
    res.status = 200;
    res.set_content("<!doctype html><html><body><h1>Service unavailable</h1></body></html>", "text/html");
    return true;
  }
  res.status = fault.kind == "503" ? 503 : 500;
  res.set_content(R"({"message":"injected failure"})", "application/json");
  return true;
}

}  // namespace

void note_rows(int rows) { t_rows = rows; }

void install_gateway(httplib::Server& server, ServiceState& state) {
  server.set_default_headers({{"Access-Control-Allow-Origin", "*"},
                              {"Access-Control-Expose-Headers", "Content-Range, X-Supabase-Api-Version"}});
  server.Options(R"(.*)", [](const httplib::Request& req, httplib::Response& res) {
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST, PATCH, PUT, DELETE, OPTIONS");
    const std::string asked = req.get_header_value("Access-Control-Request-Headers");
    res.set_header("Access-Control-Allow-Headers", asked.empty() ? "*" : asked);
    res.set_header("Access-Control-Max-Age", "86400");
  });
  server.set_pre_routing_handler([&state](const httplib::Request& req, httplib::Response& res) {
    t_rows = -1;
    if (req.method == "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
    if (starts_with(req.path, "/auth/v1/")) res.set_header("X-Supabase-Api-Version", "2024-01-01");
    if (is_client_call(req.path)) {
      if (auto fault = state.take_fault(req.method, req.path); fault && apply_fault(*fault, res)) {
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    if (needs_key(req.path) && req.get_header_value("apikey") != state.config.publishable_key) {
      reply_json(res, 401, {{"message", "Invalid API key"}, {"hint", "Double check the apikey header"}});
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Logged before the answer is written (a logger runs after it, so a client could read the log
  // before its own call was in it).
  server.set_post_routing_handler([&state](const httplib::Request& req, httplib::Response& res) {
    if (!is_client_call(req.path) || req.method == "OPTIONS") return;
    state.log_request({req.method, req.path, query_text(req), req.get_header_value("Prefer"), res.status, t_rows});
  });
  server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
    std::string what = "unexpected failure";
    try {
      std::rethrow_exception(error);
    } catch (const nlohmann::json::exception& e) {
      // A body field of the wrong type (a number where text belongs): the caller's input.
      if (starts_with(req.path, "/rest/v1/")) {
        return reply_rest_error(res, RestError(400, "PGRST102", "Invalid body: a field has the wrong type"));
      }
      return reply_auth_error(res, 400, "validation_failed", "A field of the request has the wrong type");
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    reply_json(res, 500, {{"code", "unexpected_failure"}, {"message", what}});
  });
}

}  // namespace vantory::cloud
