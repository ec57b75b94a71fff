/*
 * Checks the SQL text and bound values that the query parser and the statement builders produce,
 * by comparing strings; no statement is run here. A request's parameters pass through
 * parse_read_query into filters, which are rendered as a WHERE clause while their values are
 * appended to one shared vector. A value's place in that vector is its placeholder number, so
 * whatever is put there first shifts the numbers after it. Column names cannot be bound and are
 * checked against a TableInfo instead, with a RestError for unknown ones. The write tests cover
 * upserts and updates, whose whole body travels as a single JSON parameter.
 */
#include "rest_query.h"
#include "rest_sql.h"

#include <gtest/gtest.h>

namespace vantory::cloud {
namespace {

// Has no client_updated_at, which the merge test below relies on as its example of a table without
// the writer's stamp.
const TableInfo kProjects{"projects", {"id", "user_id", "name", "updated_at", "deleted"}, {"id"}};

// Appends to `values` without clearing it, so numbering goes on from what the caller left there:
// with one value present, the first filter becomes $2.
std::string where_of(const QueryParams& params, std::vector<PgParam>& values) {
  return render_filters(parse_read_query(params, kProjects).filters, kProjects, values);
}

// The `or` parameter asks for the page after the row (2026-01-01, p9): a later stamp, or the same
// stamp with a greater id. The comma inside the nested and(...) must not split the outer list. The
// stamp is written twice in the request and so bound twice, as $2 and $3, which makes the id $4.
TEST(RestQuery, PullPageBecomesKeysetSqlWithBoundValues) {
  std::vector<PgParam> values;
  ReadQuery q = parse_read_query(
      {{"select", "*"},
       {"user_id", "eq.u1"},
       {"order", "updated_at.asc,id.asc"},
       {"limit", "200"},
       {"or", "(updated_at.gt.2026-01-01T00:00:00+00:00,and(updated_at.eq.2026-01-01T00:00:00+00:00,id.gt.p9))"}},
      kProjects);
  const std::string sql = build_select_sql(kProjects, q, values);
  EXPECT_NE(
      sql.find(R"(WHERE _t."user_id" = $1 AND (_t."updated_at" > $2 OR (_t."updated_at" = $3 AND _t."id" > $4)))"),
      std::string::npos)
      << sql;
  EXPECT_NE(sql.find(R"(ORDER BY _t."updated_at" ASC, _t."id" ASC LIMIT 200)"), std::string::npos) << sql;
  // Fatal on a mismatch, because the lines after it index into the vector.
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(*values[0], "u1");
  EXPECT_EQ(*values[1], "2026-01-01T00:00:00+00:00");
  EXPECT_EQ(*values[3], "p9");
}

TEST(RestQuery, OperatorsAndQuotedValues) {
  struct Case {
    QueryParams params;
    std::string sql;
    std::vector<std::string> values;
  };
  // Double quotes shield the list's own punctuation: in.(a,"b,c") holds two values, a and b,c, and
  // the bracket in "a,b)" does not close the group. The `is` operand is rendered as a keyword and
  // binds nothing, hence the empty value lists.
  const std::vector<Case> cases = {
      {{{"name", "gte.b"}}, R"(_t."name" >= $1)", {"b"}},
      {{{"name", "lt.b"}}, R"(_t."name" < $1)", {"b"}},
      {{{"name", "neq.b"}}, R"(_t."name" <> $1)", {"b"}},
      {{{"deleted", "is.null"}}, R"(_t."deleted" IS NULL)", {}},
      {{{"deleted", "not.is.true"}}, R"(NOT _t."deleted" IS TRUE)", {}},
      {{{"id", "in.(a,\"b,c\")"}}, R"(_t."id" IN ($1, $2))", {"a", "b,c"}},
      {{{"or", "(name.eq.\"a,b)\",name.eq.x)"}}, R"((_t."name" = $1 OR _t."name" = $2))", {"a,b)", "x"}},
      // A value is data, never SQL: quotes and semicolons travel as a parameter.
      {{{"name", "eq.x'; DROP TABLE projects; --"}}, R"(_t."name" = $1)", {"x'; DROP TABLE projects; --"}},
  };
  for (const auto& c : cases) {
    std::vector<PgParam> values;
    EXPECT_EQ(where_of(c.params, values), c.sql);
    ASSERT_EQ(values.size(), c.values.size());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(*values[i], c.values[i]);
  }
}

TEST(RestQuery, RefusesWhatItCannotRead) {
  struct Case {
    QueryParams params;
    std::string code;
  };
  // Code 42703 answers a column the table lacks, whether it is named in a filter, the select list,
  // the order or inside an or-group; PGRST100 answers text that does not parse or an operator or
  // form that is not supported.
  const std::vector<Case> cases = {
      {{{"nope", "eq.1"}}, "42703"},
      {{{"select", "id,nope"}}, "42703"},
      {{{"order", "nope.asc"}}, "42703"},
      {{{"or", "(nope.eq.1)"}}, "42703"},
      {{{"\"id\" = '1' OR 1=1 --", "eq.1"}}, "42703"},
      {{{"name", "like.a*"}}, "PGRST100"},
      {{{"name", "eq"}}, "PGRST100"},
      {{{"deleted", "is.maybe"}}, "PGRST100"},
      {{{"or", "(name.eq.a"}}, "PGRST100"},
      {{{"or", "name.eq.a"}}, "PGRST100"},
      {{{"order", "name.sideways"}}, "PGRST100"},
      {{{"limit", "10; DROP"}}, "PGRST100"},
      {{{"select", "name(id)"}}, "PGRST100"},
  };
  for (const auto& c : cases) {
    try {
      parse_read_query(c.params, kProjects);
      // Reached only when nothing was thrown. It does not end the test, so the remaining cases
      // still run.
      ADD_FAILURE() << c.params.front().first << "=" << c.params.front().second << " was accepted";
    } catch (const RestError& e) {
      EXPECT_EQ(e.code, c.code) << c.params.front().first << "=" << c.params.front().second;
      EXPECT_EQ(e.status, 400);
    }
  }
}

TEST(RestQuery, UpsertNamesOnlyRealColumns) {
  // The column list comes here from quoted, comma-separated text; the call further down passes
  // names as a vector instead. Both are checked against the table.
  auto columns = payload_columns({}, std::string(R"("id","name","updated_at")"), kProjects);
  ASSERT_EQ(columns.size(), 3u);
  const std::string sql = build_upsert_sql(kProjects, columns, {"id"}, Resolution::merge, false);
  EXPECT_EQ(
      sql,
      R"(INSERT INTO public."projects" AS _t ("id", "name", "updated_at") SELECT _p."id", _p."name", _p."updated_at" )"
      R"(FROM json_populate_recordset(NULL::public."projects", $1::json) AS _p ON CONFLICT ("id") DO UPDATE SET )"
      R"("id" = EXCLUDED."id", "name" = EXCLUDED."name", "updated_at" = EXCLUDED."updated_at")");
  try {
    payload_columns({"id", "colour"}, std::nullopt, kProjects);
    ADD_FAILURE() << "an unknown payload column was accepted";
  } catch (const RestError& e) {
    EXPECT_EQ(e.code, "PGRST204");
    EXPECT_STREQ(e.what(), "Could not find the 'colour' column of 'projects' in the schema cache");
  }
  // A conflict target is written into the statement as identifiers, so it has to be refused unless
  // each name is a real column; the empty name after a trailing comma counts as wrong too.
  for (const std::string conflict : {"id) DO NOTHING; DROP TABLE projects; --", "id,", "nope"}) {
    EXPECT_THROW(parse_on_conflict(conflict, kProjects), RestError) << conflict;
  }
}

TEST(RestQuery, UpdateBindsBodyFirstAndFiltersAfter) {
  // The body must be in the vector before the filters are rendered: the update statement reads it
  // as $1, so the filters have to start at $2.
  std::vector<PgParam> values = {std::string(R"({"deleted":true})")};
  const std::string where = where_of({{"user_id", "eq.u1"}, {"id", "eq.p1"}}, values);
  EXPECT_EQ(where, R"(_t."user_id" = $2 AND _t."id" = $3)");
  EXPECT_EQ(
      build_update_sql(kProjects, {"deleted"}, where, false),
      R"(UPDATE public."projects" AS _t SET "deleted" = _p."deleted" FROM json_populate_record(NULL::public."projects", )"
      R"($1::json) AS _p WHERE _t."user_id" = $2 AND _t."id" = $3)");
}

// A synced table: the trigger keeps the writer's stamp in client_updated_at.
const TableInfo kSynced{"projects",
                        {"id", "user_id", "name", "updated_at", "deleted", "client_updated_at"},
                        {"id"},
                        {{"deleted", "false"}}};

// The operator *= compares two records by their stored bytes and treats nulls as equal. When no
// stored row matches, the subquery gives NULL, and IS NOT TRUE turns that into true, so a new row
// is still inserted. An unset vantory.stamp_updated_at also reads as NULL, which leaves the
// decision to the comparison; only 'off' forces the write.
TEST(RestQuery, MergeLeavesRowsItWouldNotChange) {
  const std::vector<std::string> sent = {"id", "name", "updated_at"};
  const std::string switched_off = R"( OR current_setting('vantory.stamp_updated_at', true) = 'off')";
  // Before the insert, against the stored row the conflict target finds: the sent columns and the
  // sender's stamp, not the service's own updated_at.
  const std::string filter =
      R"( AS _p WHERE (SELECT ROW(_s."id", _s."name", _s."client_updated_at")::record *= )"
      R"(ROW(_p."id", _p."name", _p."updated_at")::record FROM public."projects" AS _s WHERE _s."id" = _p."id") )"
      R"(IS NOT TRUE)" +
      switched_off + R"( ON CONFLICT ("id") DO UPDATE SET)";
  // In the update, against the locked row: the proposed row carries the sender's stamp in
  // client_updated_at once the insert's trigger has replaced its updated_at.
  const std::string guard =
      R"("updated_at" = EXCLUDED."updated_at" WHERE NOT (ROW(_t."id", _t."name", _t."client_updated_at")::record *= )"
      R"(ROW(EXCLUDED."id", EXCLUDED."name", EXCLUDED."client_updated_at")::record))" +
      switched_off + " RETURNING";
  const auto merge = [&](const std::vector<std::string>& columns, const WriteAnswer& answer) {
    return build_upsert_statement(kSynced, columns, {"id"}, Resolution::merge, answer);
  };
  const std::string minimal = merge(sent, {});
  EXPECT_NE(minimal.find(filter), std::string::npos) << minimal;
  EXPECT_NE(minimal.find(guard), std::string::npos) << minimal;
  // A writer that sends client_updated_at itself: the stamps are compared once, as above.
  const std::string own_stamp = merge({"id", "name", "client_updated_at", "updated_at"}, {});
  EXPECT_NE(own_stamp.find(filter), std::string::npos) << own_stamp;
  // Under missing=default a row's values are known only once the defaults fill them in: the
  // update's guard alone decides.
  const std::string defaults = merge(sent, {.missing_default = true});
  EXPECT_NE(defaults.find(guard), std::string::npos) << defaults;
  // IS NOT TRUE occurs in the filter before the insert but not in the update's guard, so its
  // absence shows that the filter was left out.
  EXPECT_EQ(defaults.find("IS NOT TRUE"), std::string::npos) << defaults;

  // Every row is written as before where the answer counts or carries them, where the writer sends
  // no stamp (the update then counts as made now), on a table without the writer's stamp, and for
  // inserts that ignore duplicates or have no conflict target.
  const std::vector<std::pair<const char*, std::string>> unguarded = {
      {"rows answered", merge(sent, {.rows = true})},
      {"single object", merge(sent, {.single = true})},
      {"no stamp sent", merge({"id", "name"}, {})},
      {"no writer stamp kept", build_upsert_statement(kProjects, sent, {"id"}, Resolution::merge, {})},
      {"ignore", build_upsert_statement(kSynced, sent, {"id"}, Resolution::ignore, {})},
      {"plain insert", build_upsert_statement(kSynced, sent, {}, Resolution::none, {})},
  };
  for (const auto& [label, sql] : unguarded) {
    // Both the filter and the guard contain *=, so one search rules out the two of them; the
    // INSERT check below keeps an empty statement from passing.
    EXPECT_EQ(sql.find("*="), std::string::npos) << label << ": " << sql;
    EXPECT_NE(sql.find("INSERT INTO public.\"projects\""), std::string::npos) << label << ": " << sql;
  }
}

}  // namespace
}  // namespace vantory::cloud
