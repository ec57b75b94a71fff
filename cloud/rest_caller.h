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

// Runs `statement` as the caller in one round trip: its transaction, entered with the caller's
// role, claims and updated_at switch, then the statement; answers the statement's result. With
// `Finish::hold` the transaction stays open for the caller's COMMIT or ROLLBACK.
PgResult exec_as(const ServiceState& state, PgConnection& conn, const Caller& caller, const PgStatement& statement,
                 PgConnection::Finish finish = PgConnection::Finish::commit);

}  // namespace vantory::cloud
