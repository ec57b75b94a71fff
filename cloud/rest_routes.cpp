// The row interface: GET (select), POST (insert or upsert), PATCH (update by filters) on the
// tables of schema "public", each request one transaction under the caller's role, so that the
// database's own row-level security decides what the caller may read and write.
#include <fmt/format.h>

#include "http_reply.h"
#include "rest_caller.h"
#include "rest_query.h"
#include "routes.h"

namespace vantory::cloud {
namespace {

using nlohmann::json;

void check_profile(const httplib::Request& req, const char* header) {
  const std::string profile = req.get_header_value(header);
  if (!profile.empty() && profile != "public") {
    throw RestError(406, "PGRST106", "The schema must be one of the following: public", std::nullopt,
                    "Only the public schema is exposed");
  }
}

QueryParams query_params(const httplib::Request& req) {
  QueryParams params;
  for (const auto& [k, v] : req.params) params.emplace_back(k, v);
  return params;
}

std::vector<std::string> prefer_tokens(const httplib::Request& req) {
  std::vector<std::string> out;
  const size_t n = req.get_header_value_count("Prefer");
  for (size_t i = 0; i < n; ++i) {
    const std::string header = req.get_header_value("Prefer", i);
    size_t start = 0;
    while (start < header.size()) {
      auto comma = header.find(',', start);
      std::string token = header.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      const auto first = token.find_first_not_of(' ');
      const auto last = token.find_last_not_of(' ');
      if (first != std::string::npos) out.push_back(token.substr(first, last - first + 1));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return out;
}

bool prefers(const std::vector<std::string>& tokens, const std::string& token) {
  return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

// The table, or the missing-table answer (PGRST205, or 42P01 when the test switch asks for it).
TableInfo find_table(ServiceState& state, PgConnection& conn, const std::string& name) {
  auto table = state.catalogue.find(conn, name);
  if (table) return *table;
  if (state.missing_table_as_42p01) {
    throw RestError(404, "42P01", fmt::format("relation \"public.{}\" does not exist", name));
  }
  throw RestError(404, "PGRST205", fmt::format("Could not find the table 'public.{}' in the schema cache", name));
}

template <typename Body>
void rest_call(ServiceState& state, const httplib::Request& req, httplib::Response& res, Body&& body) {
  bool signed_in = false;
  try {
    Caller caller = caller_of(state, req);
    signed_in = caller.signed_in;
    auto conn = state.pool.acquire();
    TableInfo table = find_table(state, *conn, req.matches[1]);
    body(*conn, table, caller);
  } catch (const RestError& error) {
    reply_rest_error(res, error);
  } catch (const PgError& error) {
    reply_rest_error(res, rest_error_from_pg(error, signed_in));
  }
}

void set_range(httplib::Response& res, int rows) {
  res.set_header("Content-Range", rows > 0 ? fmt::format("0-{}/*", rows - 1) : std::string("*/*"));
}

void select_rows(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  rest_call(state, req, res, [&](PgConnection& conn, const TableInfo& table, const Caller& caller) {
    check_profile(req, "Accept-Profile");
    ReadQuery query = parse_read_query(query_params(req), table);
    std::vector<PgParam> params;
    const std::string sql = build_select_sql(table, query, params);
    auto [text, count] = in_transaction(conn, [&] {
      enter_role(state, conn, caller);
      auto result = conn.exec(sql, params);
      return std::pair{result.value(0, 0), std::stoi(result.value(0, 1))};
    });
    note_rows(count);
    if (req.get_header_value("Accept").find("application/vnd.pgrst.object+json") != std::string::npos) {
      if (count != 1) {
        throw RestError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                        fmt::format("The result contains {} rows", count));
      }
      res.status = 200;
      res.set_content(json::parse(text)[0].dump(), "application/vnd.pgrst.object+json; charset=utf-8");
      return;
    }
    set_range(res, count);
    res.status = 200;
    res.set_content(text, "application/json; charset=utf-8");
  });
}

json request_json(const httplib::Request& req) {
  auto body = parse_body(req);
  if (!body) throw RestError(400, "PGRST102", "Empty or invalid json");
  return *body;
}

void insert_rows(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  rest_call(state, req, res, [&](PgConnection& conn, const TableInfo& table, const Caller& caller) {
    check_profile(req, "Content-Profile");
    json rows = request_json(req);
    if (rows.is_object()) rows = json::array({rows});
    if (!rows.is_array()) throw RestError(400, "PGRST102", "Empty or invalid json");
    std::vector<std::string> keys;
    for (const auto& row : rows) {
      if (!row.is_object()) throw RestError(400, "PGRST102", "All object keys must match");
      for (const auto& [key, value] : row.items()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
      }
    }
    note_rows(static_cast<int>(rows.size()));
    std::optional<std::string> listed;
    if (req.has_param("columns")) listed = req.get_param_value("columns");
    const auto columns = payload_columns(keys, listed, table);
    std::vector<std::string> conflict;
    if (req.has_param("on_conflict")) conflict = parse_on_conflict(req.get_param_value("on_conflict"), table);
    const auto prefer = prefer_tokens(req);
    const Resolution resolution = prefers(prefer, "resolution=merge-duplicates")    ? Resolution::merge
                                  : prefers(prefer, "resolution=ignore-duplicates") ? Resolution::ignore
                                                                                    : Resolution::none;
    if (resolution != Resolution::none && conflict.empty() && table.primary_key.empty()) {
      throw RestError(400, "42P10", "there is no unique or exclusion constraint matching the ON CONFLICT columns");
    }
    const bool representation = prefers(prefer, "return=representation");
    res.status = 201;
    if (rows.empty()) {
      if (representation) res.set_content("[]", "application/json; charset=utf-8");
      return;
    }
    const std::string sql = build_upsert_sql(table, columns, conflict, resolution, representation);
    std::string answer = in_transaction(conn, [&] {
      enter_role(state, conn, caller);
      auto result = conn.exec(sql, {rows.dump()});
      return representation ? result.value(0, 0) : std::string();
    });
    if (representation) res.set_content(answer, "application/json; charset=utf-8");
  });
}

void update_rows(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  rest_call(state, req, res, [&](PgConnection& conn, const TableInfo& table, const Caller& caller) {
    check_profile(req, "Content-Profile");
    json values = request_json(req);
    if (!values.is_object()) throw RestError(400, "PGRST102", "Empty or invalid json");
    std::vector<std::string> keys;
    for (const auto& [key, value] : values.items()) keys.push_back(key);
    const auto columns = payload_columns(keys, std::nullopt, table);
    ReadQuery query = parse_read_query(query_params(req), table);
    const bool representation = prefers(prefer_tokens(req), "return=representation");
    if (columns.empty()) {
      res.status = representation ? 200 : 204;
      if (representation) res.set_content("[]", "application/json; charset=utf-8");
      return;
    }
    std::vector<PgParam> params = {values.dump()};
    const std::string where = render_filters(query.filters, table, params);
    const std::string sql = build_update_sql(table, columns, where, representation);
    auto [answer, count] = in_transaction(conn, [&] {
      enter_role(state, conn, caller);
      auto result = conn.exec(sql, params);
      if (representation) return std::pair{result.value(0, 0), std::stoi(result.value(0, 1))};
      return std::pair{std::string(), result.affected()};
    });
    note_rows(count);
    res.status = representation ? 200 : 204;
    if (representation) res.set_content(answer, "application/json; charset=utf-8");
  });
}

}  // namespace

void install_rest_routes(httplib::Server& server, ServiceState& state) {
  const std::string path = R"(/rest/v1/([^/?]+))";
  server.Get(path, [&state](const httplib::Request& req, httplib::Response& res) { select_rows(state, req, res); });
  server.Post(path, [&state](const httplib::Request& req, httplib::Response& res) { insert_rows(state, req, res); });
  server.Patch(path, [&state](const httplib::Request& req, httplib::Response& res) { update_rows(state, req, res); });
}

}  // namespace vantory::cloud
