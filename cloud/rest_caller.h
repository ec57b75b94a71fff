#pragma once
// Who is calling the row interface (from the bearer token), and the request transaction's role.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "pg.h"
#include "service_state.h"

namespace vantory::cloud {

struct Caller {
  bool signed_in = false;
  nlohmann::json claims;
};

// The caller of a request: signed in with a valid user token, else anonymous (the key alone).
// A bad or expired token throws the PGRST301/PGRST303 refusal.
Caller caller_of(const ServiceState& state, const httplib::Request& req);

// Opens the request's transaction as the caller: its role, its claims, the updated_at switch.
void enter_role(ServiceState& state, PgConnection& conn, const Caller& caller);

}  // namespace vantory::cloud
