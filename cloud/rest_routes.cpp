// The row interface: GET (select), POST (insert or upsert), PATCH (update by filters) on the
// tables of schema "public", each request one transaction under the caller's role, so that the
// database's own row-level security decides what the caller may read and write.
#include <fmt/format.h>

#include <memory>

#include "http_reply.h"
#include "rest_caller.h"
#include "rest_query.h"
#include "routes.h"

namespace vantory::cloud {
namespace {

using nlohmann::json;

// Serves each table request through one path: a route handler calls rest_call, which resolves the
// caller, then the table, and runs the handler's lambda with both and a connection not yet taken.
// The lambda checks headers, query and body first, has the SQL text built elsewhere, and
// dereferences the connection to run it. Failures travel as exceptions: RestError carries its own
// reply and PgError is translated, both in rest_call, so the helpers throw rather than write error
// answers. Statuses, Content-Range and bodies are set here from the count, rows and flags the
// statement returns.
void check_profile(const httplib::Request& req, const char* header) {
  const std::string profile = req.get_header_value(header);
  // An absent header reads as an empty string and counts as public. Reads pass Accept-Profile
  // here, writes Content-Profile.
  if (!profile.empty() && profile != "public") {
    throw RestError(406, "PGRST106", "The schema must be one of the following: public", std::nullopt,
                    "Only the public schema is exposed");
  }
}

QueryParams query_params(const httplib::Request& req) {
  QueryParams params;
  // A repeated key keeps each of its values, so two filters on one column (a=gte.1&a=lt.5) both
  // reach the parser.
  for (const auto& [k, v] : req.params) params.emplace_back(k, v);
  return params;
}

// Collects the tokens of every Prefer header, whether the client sends one comma-separated line or
// several. "return=representation, count=exact" gives two tokens without the space; an empty
// piece, as in "a,,b", is dropped. Only spaces are trimmed.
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

// The match is exact and case-sensitive on the whole token, value included.
bool prefers(const std::vector<std::string>& tokens, const std::string& token) {
  return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

// The table, or the missing-table answer (PGRST205, or 42P01 when the test switch asks for it).
TableInfo find_table(ServiceState& state, PgConnection& conn, const std::string& name) {
  // Reached only when the table is not in the catalogue's cache, since this lookup needs a
  // connection.
  auto table = state.catalogue.find(conn, name);
  if (table) return *table;
  if (state.missing_table_as_42p01) {
    throw RestError(404, "42P01", fmt::format("relation \"public.{}\" does not exist", name));
  }
  throw RestError(404, "PGRST205", fmt::format("Could not find the table 'public.{}' in the schema cache", name));
}

// A pooled connection taken only when first needed: a request holds one for its SQL alone, not
// while its body is parsed or its answer written.
class LazyConnection {
 public:
  explicit LazyConnection(PgPool& pool) : pool_(pool) {}
  PgConnection& operator*() {
    // The first dereference acquires the lease and later ones reuse it, so all SQL of a request
    // runs on one connection. The lease ends with this object.
    if (!lease_) lease_.reset(new PgPool::Lease(pool_.acquire()));
    return **lease_;
  }

 private:
  PgPool& pool_;
  std::unique_ptr<PgPool::Lease> lease_;
};

// Shared frame of the three handlers. Only RestError and PgError are answered here; any other
// exception passes through to the server.
template <typename Body>
void rest_call(ServiceState& state, const httplib::Request& req, httplib::Response& res, Body&& body) {
  // Declared outside the try so that the PgError handler can read it; it stays false if resolving
  // the caller fails.
  bool signed_in = false;
  try {
    Caller caller = caller_of(state, req);
    signed_in = caller.signed_in;
    // Lives inside the try block, so the lease is already released when a catch clause writes the
    // error answer.
    LazyConnection conn(state.pool);
    const std::string name = req.matches[1];
    // A cached table needs no connection at this point, so a request rejected by the body's checks
    // may never take one.
    auto cached = state.catalogue.cached(name);
    TableInfo table = cached ? *cached : find_table(state, *conn, name);
    body(conn, table, caller);
  } catch (const RestError& error) {
    reply_rest_error(res, error);
  } catch (const PgError& error) {
    reply_rest_error(res, rest_error_from_pg(error, signed_in));
  }
}

// A substring search, so the media type is also found in a longer Accept list or with parameters
// after it.
bool wants_object(const httplib::Request& req) {
  return req.get_header_value("Accept").find("application/vnd.pgrst.object+json") != std::string::npos;
}

// The three forms are treated alike: planned and estimated get an exact count too.
bool wants_count(const std::vector<std::string>& prefer) {
  return prefers(prefer, "count=exact") || prefers(prefer, "count=planned") || prefers(prefer, "count=estimated");
}

// The range of a read's answer: its first and last row from the request's offset, and the total
// when a count was asked for: 206 for a part of the rows, 416 PGRST103 for an offset past them.
void set_range(httplib::Response& res, int64_t offset, int rows, std::optional<int64_t> total) {
  // With no rows, last is offset - 1, which makes the range "*". Offset 20 with 10 rows gives last
  // 29, and a total of 35 gives "20-29/35".
  const int64_t last = offset + rows - 1;
  const bool in_range = offset <= last && total != int64_t{0};
  const std::string range = in_range ? fmt::format("{}-{}", offset, last) : std::string("*");
  res.set_header("Content-Range", range + "/" + (total ? std::to_string(*total) : std::string("*")));
  res.status = 200;
  if (!total) return;
  if (offset > *total) {
    throw RestError(416, "PGRST103", "Requested range not satisfiable",
                    fmt::format("An offset of {} was requested, but there are only {} rows.", offset, *total));
  }
  // 1 + last - offset is the number of rows sent: 10 of 35 is 206, 35 of 35 stays 200.
  if (1 + last - offset < *total) res.status = 206;
}

void select_rows(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  rest_call(state, req, res, [&](LazyConnection& conn, const TableInfo& table, const Caller& caller) {
    check_profile(req, "Accept-Profile");
    ReadQuery query = parse_read_query(query_params(req), table);
    const bool counted = wants_count(prefer_tokens(req));
    std::vector<PgParam> params;
    std::string sql = build_select_sql(table, query, params);
    // render_filters binds the filter values a second time, after those of the inner query: with
    // one filter the page uses $1 and the total $2. Both are in one statement, so they see the
    // same snapshot.
    if (counted) {
      // The total of the filtered rows, whatever the limit and offset.
      sql = fmt::format("SELECT _s.*, (SELECT count(*) FROM public.{} AS _t WHERE {}) FROM ({}) AS _s",
                        quote_ident(table.name), render_filters(query.filters, table, params), sql);
    }
    const auto result = exec_as(state, *conn, caller, {sql, params});
    // The columns are the JSON array, the number of rows in it after limit and offset, and the
    // total if asked for.
    const std::string text = result.value(0, 0);
    const int count = std::stoi(result.value(0, 1));
    const auto total = counted ? std::optional<int64_t>(std::stoll(result.value(0, 2))) : std::nullopt;
    note_rows(count);
    if (wants_object(req)) {
      if (count != 1) {
        throw RestError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                        fmt::format("The result contains {} rows", count));
      }
      res.status = 200;
      res.set_content(json::parse(text)[0].dump(), "application/vnd.pgrst.object+json; charset=utf-8");
      return;
    }
    // May throw the 416, so it comes before the body is set.
    set_range(res, query.offset.value_or(0), count, total);
    res.set_content(text, "application/json; charset=utf-8");
  });
}

// The options of a write's answer from its request: the select list, representation or not,
// missing=default and the single-object form.
WriteAnswer write_answer(const httplib::Request& req, const std::vector<std::string>& prefer, const TableInfo& table) {
  // These flags also steer the SQL: asking for rows, a count or the single object makes a merge
  // write every row, even one already stored as sent.
  WriteAnswer answer;
  answer.rows = prefers(prefer, "return=representation");
  answer.missing_default = prefers(prefer, "missing=default");
  answer.single = wants_object(req);
  answer.counted = wants_count(prefer);
  // Without a select parameter the column list stays empty, which the SQL builder takes as every
  // column.
  if (req.has_param("select")) answer.columns = parse_answer_columns(req.get_param_value("select"), table);
  return answer;
}

// Runs a write and answers it: the rows (or one object under the single-object Accept, which
// needs exactly one written row, else 406 PGRST116 and nothing is written).
struct Written {
  std::string rows;
  int count = 0;
  // Matters only to an upsert's status; an update does not read it.
  bool inserted = false;
};
Written written(const PgResult& result) {
  // The rows column is NULL unless the representation was asked for, and a boolean arrives as the
  // text "t" or "f".
  return {result.is_null(0, 0) ? std::string() : result.value(0, 0), std::stoi(result.value(0, 1)),
          result.value(0, 2) == "t"};
}
Written run_write(ServiceState& state, PgConnection& conn, const Caller& caller, const std::string& sql,
                  const std::vector<PgParam>& params, bool single) {
  if (!single) return written(exec_as(state, conn, caller, {sql, params}));
  // The single-object form commits only once the count is known to be one.
  const auto result = exec_as(state, conn, caller, {sql, params}, PgConnection::Finish::hold);
  // The transaction is still open here, so each way out must end it: COMMIT for exactly one row,
  // ROLLBACK for a wrong count or any failure, before the connection goes back to the pool.
  try {
    Written w = written(result);
    if (w.count != 1) {
      throw RestError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                      fmt::format("The result contains {} rows", w.count));
    }
    conn.exec("COMMIT");
    return w;
  } catch (...) {
    // A failing ROLLBACK is swallowed so that the first error is the one the client gets.
    try {
      conn.exec("ROLLBACK");
    } catch (const PgError&) {
    }
    throw;
  }
}

void answer_written(httplib::Response& res, const Written& w, const WriteAnswer& answer, bool single) {
  // The single-object form without return=representation also ends here with no body; run_write
  // has already enforced its one row.
  if (!answer.rows) return;
  if (single) {
    res.set_content(json::parse(w.rows)[0].dump(), "application/vnd.pgrst.object+json; charset=utf-8");
  } else {
    res.set_content(w.rows, "application/json; charset=utf-8");
  }
}

json request_json(const httplib::Request& req) {
  auto body = parse_body(req);
  if (!body) throw RestError(400, "PGRST102", "Empty or invalid json");
  return *body;
}

void insert_rows(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  rest_call(state, req, res, [&](LazyConnection& conn, const TableInfo& table, const Caller& caller) {
    check_profile(req, "Content-Profile");
    json rows = request_json(req);
    // A lone object becomes an array of one, so the rest handles a single shape and the SQL can
    // expect an array.
    if (rows.is_object()) rows = json::array({rows});
    if (!rows.is_array()) throw RestError(400, "PGRST102", "Empty or invalid json");
    // The union of all rows' keys in first-seen order: [{"a":1},{"b":2}] gives a and b.
    std::vector<std::string> keys;
    for (const auto& row : rows) {
      if (!row.is_object()) throw RestError(400, "PGRST102", "All object keys must match");
      for (const auto& [key, value] : row.items()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
      }
    }
    // Counts the rows sent, not those written, so it is noted even if a later check rejects the
    // request.
    note_rows(static_cast<int>(rows.size()));
    std::optional<std::string> listed;
    if (req.has_param("columns")) listed = req.get_param_value("columns");
    const auto columns = payload_columns(keys, listed, table);
    std::vector<std::string> conflict;
    if (req.has_param("on_conflict")) conflict = parse_on_conflict(req.get_param_value("on_conflict"), table);
    const auto prefer = prefer_tokens(req);
    // Merge is tested first and wins if both resolutions are sent.
    const Resolution resolution = prefers(prefer, "resolution=merge-duplicates")    ? Resolution::merge
                                  : prefers(prefer, "resolution=ignore-duplicates") ? Resolution::ignore
                                                                                    : Resolution::none;
    // The conflict clause falls back to the primary key when on_conflict is absent; with neither,
    // its column list would be empty and the SQL invalid.
    if (resolution != Resolution::none && conflict.empty() && table.primary_key.empty()) {
      throw RestError(400, "42P10", "there is no unique or exclusion constraint matching the ON CONFLICT columns");
    }
    const WriteAnswer answer = write_answer(req, prefer, table);
    const bool single = answer.single;
    res.status = 201;
    // An empty array is answered without touching the database. It can never satisfy the
    // single-object form.
    if (rows.empty()) {
      if (single) throw RestError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned");
      if (answer.rows) res.set_content("[]", "application/json; charset=utf-8");
      if (answer.counted) res.set_header("Content-Range", "*/0");
      return;
    }
    const std::string sql = build_upsert_statement(table, columns, conflict, resolution, answer);
    // The whole payload is the statement's one parameter, $1. The count covers rows actually
    // written, so ignored duplicates are not in it, and an upsert that writes nothing has inserted
    // false and answers 200.
    const Written w = run_write(state, *conn, caller, sql, {rows.dump()}, single);
    // An upsert whose every row only updated answers 200, as the hosted backend does.
    if (resolution != Resolution::none && !w.inserted) res.status = 200;
    // The count of a write: the rows written, without a range.
    if (answer.counted) res.set_header("Content-Range", fmt::format("*/{}", w.count));
    answer_written(res, w, answer, single);
  });
}

void update_rows(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  rest_call(state, req, res, [&](LazyConnection& conn, const TableInfo& table, const Caller& caller) {
    check_profile(req, "Content-Profile");
    json values = request_json(req);
    if (!values.is_object()) throw RestError(400, "PGRST102", "Empty or invalid json");
    std::vector<std::string> keys;
    for (const auto& [key, value] : values.items()) keys.push_back(key);
    const auto columns = payload_columns(keys, std::nullopt, table);
    ReadQuery query = parse_read_query(query_params(req), table);
    const WriteAnswer answer = write_answer(req, prefer_tokens(req), table);
    const bool single = answer.single;
    // With no columns the SET list would be empty, so the request is answered as having changed
    // nothing, with no update run.
    if (columns.empty()) {
      if (single) throw RestError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned");
      res.status = answer.rows ? 200 : 204;
      if (answer.rows) res.set_content("[]", "application/json; charset=utf-8");
      return;
    }
    // The payload must come first because the update reads it as $1. The filters append after it:
    // id=eq.7 becomes _t."id" = $2.
    std::vector<PgParam> params = {values.dump()};
    // No filters render as TRUE, which addresses every row the caller's role may update.
    const std::string where = render_filters(query.filters, table, params);
    const Written w =
        run_write(state, *conn, caller, build_update_statement(table, columns, where, answer), params, single);
    note_rows(w.count);
    res.status = answer.rows ? 200 : 204;
    // The count of an update: the rows changed, as a range from the first.
    if (answer.counted) {
      // Three changed rows give "0-2/3".
      res.set_header("Content-Range", w.count > 0 ? fmt::format("0-{}/{}", w.count - 1, w.count) : std::string("*/0"));
    }
    answer_written(res, w, answer, single);
  });
}

}  // namespace

void install_rest_routes(httplib::Server& server, ServiceState& state) {
  // The group captures one path segment, read by rest_call as matches[1]; a longer path such as
  // /rest/v1/a/b does not match.
  const std::string path = R"(/rest/v1/([^/?]+))";
  // The handlers hold state by reference, so it must outlive the server's use of them.
  server.Get(path, [&state](const httplib::Request& req, httplib::Response& res) { select_rows(state, req, res); });
  server.Post(path, [&state](const httplib::Request& req, httplib::Response& res) { insert_rows(state, req, res); });
  server.Patch(path, [&state](const httplib::Request& req, httplib::Response& res) { update_rows(state, req, res); });
}

}  // namespace vantory::cloud
