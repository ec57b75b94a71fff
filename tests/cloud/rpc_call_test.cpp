/*
 * Checks how build_rpc_sql turns a function signature and a JSON body into one SELECT statement
 * and its bound values, without running it. The signature supplies the names, order and casts that
 * appear in the SQL, while the body supplies only values. A body that does not fit the signature
 * ends in a RestError.
 */
#include "rpc_call.h"

#include <gtest/gtest.h>

#include "rest_error.h"

namespace vantory::cloud {
namespace {

const RpcSignature kSubmit{"leaderboard_submit", {{"p_week", "date"}, {"p_minutes", "integer"}, {"p_days", "integer"}}};
// The flag on p_limit lets a caller omit it; the last flag marks a function that returns a set,
// which changes the shape of the statement.
const RpcSignature kTop{"leaderboard_top", {{"p_week", "date"}, {"p_limit", "integer", true}}, true};

TEST(RpcCall, NamedArgumentsAreBoundAndCastToTheirDeclaredTypes) {
  std::vector<PgParam> params;
  // The arguments follow the signature's order, not the body's: p_days is given first but becomes
  // $3. Numbers are bound as text, 900 as "900", and the cast restores their type.
  const auto sql =
      build_rpc_sql(kSubmit, nlohmann::json{{"p_days", 2}, {"p_week", "2026-12-14"}, {"p_minutes", 900}}, params);
  EXPECT_EQ(sql, R"(SELECT to_json(public."leaderboard_submit"("p_week" => $1::date, "p_minutes" => $2::integer, )"
                 R"("p_days" => $3::integer))::text)");
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[0], "2026-12-14");
  EXPECT_EQ(params[1], "900");
  EXPECT_EQ(params[2], "2");
}

TEST(RpcCall, SetReturningFunctionsAnswerAnArrayAndDefaultsMayBeLeftOut) {
  std::vector<PgParam> params;
  const auto sql = build_rpc_sql(kTop, nlohmann::json{{"p_week", "2026-12-14"}}, params);
  // json_agg over no rows gives NULL, so the coalesce is what makes an empty result an empty
  // array. The omitted p_limit is not named at all, which leaves PostgreSQL to apply the
  // function's own default.
  EXPECT_EQ(sql, R"(SELECT coalesce(json_agg(r), '[]')::text FROM public."leaderboard_top"("p_week" => $1::date) r)");
  EXPECT_EQ(params.size(), 1u);
}

TEST(RpcCall, NullTravelsAsSqlNullAndTextNeverReachesTheStatement) {
  const RpcSignature join{"leaderboard_join", {{"p_name", "text"}, {"p_country", "text"}}};
  std::vector<PgParam> params;
  const auto sql =
      build_rpc_sql(join, nlohmann::json{{"p_name", "x'); DROP TABLE t; --"}, {"p_country", nullptr}}, params);
  EXPECT_EQ(sql.find("DROP"), std::string::npos);
  EXPECT_EQ(params[0], "x'); DROP TABLE t; --");
  // A JSON null becomes an empty optional, distinct from the text "null".
  EXPECT_FALSE(params[1].has_value());
}

TEST(RpcCall, UnknownOrMissingArgumentsAreNoSuchFunction) {
  // The first body has all three declared arguments plus an unknown one; the second lacks
  // p_minutes and p_days, neither of which is marked as optional.
  const std::vector<nlohmann::json> bodies = {
      {{"p_week", "2026-12-14"}, {"p_minutes", 1}, {"p_days", 1}, {"p_extra\"; --", 1}},
      {{"p_week", "2026-12-14"}},
  };
  for (const auto& body : bodies) {
    std::vector<PgParam> params;
    try {
      build_rpc_sql(kSubmit, body, params);
      ADD_FAILURE() << body.dump();
    } catch (const RestError& error) {
      EXPECT_EQ(error.status, 404);
      EXPECT_EQ(error.code, "PGRST202");
    }
  }
  std::vector<PgParam> params;
  // Arguments are matched by name, so a body that is an array is refused even when empty.
  EXPECT_THROW(build_rpc_sql(kSubmit, nlohmann::json::array(), params), RestError);
}

}  // namespace
}  // namespace vantory::cloud
