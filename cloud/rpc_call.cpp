/*
 * Turns a JSON object of named arguments into one SQL call of a function in schema public.
 * find_rpc reads the signature from pg_proc; build_rpc_sql checks the arguments against it and
 * writes the call in named notation. Identifiers and types in the text come from the signature,
 * while values travel in params, whose order must match the $ numbers.
 */
#include "rpc_call.h"

#include <fmt/format.h>

#include <algorithm>

#include "rest_error.h"

namespace vantory::cloud {
namespace {

std::string quoted(const std::string& identifier) {
  std::string out = "\"";
  for (char c : identifier) {
    // An embedded quote is doubled, so a"b becomes "a""b" and cannot end the identifier early.
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// JSON null becomes SQL NULL and a string loses its JSON quotes; anything else stays JSON text,
// such as 5 or {"a":1}, for the cast in the statement to parse.
PgParam text_of(const nlohmann::json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

RestError no_such_call(const RpcSignature& signature, const nlohmann::json& args) {
  std::vector<std::string> names;
  for (const auto& [key, value] : args.items()) names.push_back(key);
  return RestError(404, "PGRST202",
                   fmt::format("Could not find the function public.{}({}) in the schema cache", signature.name,
                               fmt::join(names, ", ")),
                   std::nullopt, "No function matches the given name and arguments.");
}

}  // namespace

std::string build_rpc_sql(const RpcSignature& signature, const nlohmann::json& args, std::vector<PgParam>& params) {
  if (!args.is_object()) throw RestError(400, "PGRST102", "Empty or invalid json");
  for (const auto& item : args.items()) {
    const std::string& key = item.key();
    const bool known = std::any_of(signature.arguments.begin(), signature.arguments.end(),
                                   [&](const RpcArgument& a) { return a.name == key; });
    if (!known) throw no_such_call(signature, args);
  }
  std::vector<std::string> named;
  for (const auto& argument : signature.arguments) {
    // An absent argument with a default is left out of the call, so PostgreSQL applies the
    // default; an explicit null is passed as NULL instead.
    if (!args.contains(argument.name)) {
      if (!argument.has_default) throw no_such_call(signature, args);
      continue;
    }
    params.push_back(text_of(args.at(argument.name)));
    // The value is pushed first, so size() is already its 1-based placeholder: a first argument id
    // gives "id" => $1::integer.
    named.push_back(fmt::format("{} => ${}::{}", quoted(argument.name), params.size(), argument.type));
  }
  const std::string call = fmt::format("public.{}({})", quoted(signature.name), fmt::join(named, ", "));
  if (signature.returns_set) return fmt::format("SELECT coalesce(json_agg(r), '[]')::text FROM {} r", call);
  return fmt::format("SELECT to_json({})::text", call);
}

// Defaults belong to the last arguments: with 3 arguments and 1 default, only ord 3 is greater
// than 3 - 1.
std::optional<RpcSignature> find_rpc(PgConnection& conn, const std::string& name) {
  // Input arguments only (modes i and b); OUT columns of a RETURNS TABLE are not arguments.
  auto result = conn.exec(
      "SELECT p.proretset, coalesce(a.name, ''), coalesce(format_type(a.type, NULL), ''), "
      "       coalesce(a.ord > p.pronargs - p.pronargdefaults, false) "
      "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
      "LEFT JOIN LATERAL unnest(p.proargnames[1:p.pronargs], p.proargtypes::oid[]) WITH ORDINALITY "
      "     AS a(name, type, ord) ON true "
      "WHERE n.nspname = 'public' AND p.proname = $1 AND p.prokind = 'f' "
      // Trigger functions run only as triggers; they are no call of the row interface.
      "  AND p.prorettype NOT IN ('trigger'::regtype, 'event_trigger'::regtype) "
      "  AND (SELECT count(*) FROM pg_proc q WHERE q.pronamespace = n.oid AND q.proname = $1) = 1 "
      "ORDER BY a.ord",
      {name});
  if (result.rows() == 0) return std::nullopt;
  RpcSignature signature{name, {}, result.value(0, 0) == "t"};
  for (int row = 0; row < result.rows(); ++row) {
    // The left join gives a function without arguments one row with an empty name.
    if (result.value(row, 1).empty()) continue;
    signature.arguments.push_back({result.value(row, 1), result.value(row, 2), result.value(row, 3) == "t"});
  }
  return signature;
}

}  // namespace vantory::cloud
