// The row interface's remote procedure calls: POST /rest/v1/rpc/{fn} with the named arguments as a
// JSON object, answered with the function's result as JSON. One transaction under the caller's
// role, as for the row calls; the functions' own checks raise the codes the client reads.
#include <fmt/format.h>

#include "http_reply.h"
#include "rest_caller.h"
#include "routes.h"
#include "rpc_call.h"

namespace vantory::cloud {
namespace {

void call_rpc(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  bool signed_in = false;
  try {
    Caller caller = caller_of(state, req);
    signed_in = caller.signed_in;
    const std::string profile = req.get_header_value("Content-Profile");
    if (!profile.empty() && profile != "public") {
      throw RestError(406, "PGRST106", "The schema must be one of the following: public");
    }
    nlohmann::json args = nlohmann::json::object();
    if (!req.body.empty()) {
      auto body = parse_body(req);
      if (!body) throw RestError(400, "PGRST102", "Empty or invalid json");
      args = *body;
    }
    auto conn = state.pool.acquire();
    const std::string name = req.matches[1];
    auto signature = find_rpc(*conn, name);
    if (!signature) {
      throw RestError(404, "PGRST202", fmt::format("Could not find the function public.{} in the schema cache", name));
    }
    std::vector<PgParam> params;
    const std::string sql = build_rpc_sql(*signature, args, params);
    const auto result = exec_as(state, *conn, caller, {sql, params});
    const std::string answer = result.is_null(0, 0) ? std::string("null") : result.value(0, 0);
    res.status = 200;
    res.set_content(answer, "application/json; charset=utf-8");
  } catch (const RestError& error) {
    reply_rest_error(res, error);
  } catch (const PgError& error) {
    reply_rest_error(res, rest_error_from_pg(error, signed_in));
  }
}

}  // namespace

void install_rpc_routes(httplib::Server& server, ServiceState& state) {
  server.Post(R"(/rest/v1/rpc/([^/?]+))",
              [&state](const httplib::Request& req, httplib::Response& res) { call_rpc(state, req, res); });
}

}  // namespace vantory::cloud
