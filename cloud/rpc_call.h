#pragma once
// A remote procedure call of the row interface (POST /rest/v1/rpc/{fn}): the function's signature
// as the catalogue declares it, and the one statement that calls it with the body's named
// arguments. Names come only from the catalogue; every value is a bound parameter cast to the
// argument's declared type.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "pg.h"

namespace vantory::cloud {

struct RpcArgument {
  std::string name;
  std::string type;  // format_type() of the argument, e.g. "integer", "date"
  bool has_default = false;
};

struct RpcSignature {
  std::string name;
  std::vector<RpcArgument> arguments;
  bool returns_set = false;
};

// The statement answering one JSON text: an array for a set-returning function, else the value.
// Throws RestError 404 PGRST202 for an argument the function does not take or a required one
// missing.
std::string build_rpc_sql(const RpcSignature& signature, const nlohmann::json& args, std::vector<PgParam>& params);

// The signature of public.{name}, or nothing when there is no such function (one overload only).
std::optional<RpcSignature> find_rpc(PgConnection& conn, const std::string& name);

}  // namespace vantory::cloud
