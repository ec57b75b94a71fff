#pragma once
// The service's route groups, each installed on the one HTTP server.
#include <httplib.h>

#include "service_state.h"

namespace vantory::cloud {

void install_auth_routes(httplib::Server& server, ServiceState& state);
void install_oauth_routes(httplib::Server& server, ServiceState& state);
void install_rest_routes(httplib::Server& server, ServiceState& state);
void install_rpc_routes(httplib::Server& server, ServiceState& state);
void install_mailbox_routes(httplib::Server& server, ServiceState& state);
void install_feedback_routes(httplib::Server& server, ServiceState& state);
void install_test_routes(httplib::Server& server, ServiceState& state);

// CORS, the key check, faults and the request log around every route.
void install_gateway(httplib::Server& server, ServiceState& state);

}  // namespace vantory::cloud

namespace vantory::cloud {
// The number of rows a row call sent or answered, for the request log of this request.
void note_rows(int rows);
// Every report sent to the feedback function, oldest first (the test routes' view of it).
nlohmann::json sent_feedback(PgConnection& conn);
}  // namespace vantory::cloud
