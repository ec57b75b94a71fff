// vantory-cloud: the local cloud service. Speaks the hosted backend's auth and row protocol over a
// PostgreSQL database, so the desktop app's unmodified client library works against it.
#include <fmt/format.h>
#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "config.h"
#include "crypto.h"
#include "guarded_server.h"
#include "memory.h"
#include "routes.h"
#include "schema.h"
#include "service_state.h"

namespace {

// The connection string without a password, for messages.
std::string printable_conninfo(const std::string& conninfo) {
  std::string out;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), nullptr);
  if (!options) return "(unreadable connection string)";
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val || std::string(o->keyword) == "password") continue;
    out += fmt::format("{}{}={}", out.empty() ? "" : " ", o->keyword, o->val);
  }
  PQconninfoFree(options);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vantory::cloud;
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = parse_config(args, [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
  });
  if (parsed.help) {
    std::cout << config_usage();
    return 0;
  }
  if (!parsed.config) {
    std::cerr << "vantory-cloud: " << parsed.error << "\n" << config_usage();
    return 2;
  }
  tune_allocator();
  if (!crypto_init()) {
    std::cerr << "vantory-cloud: libsodium could not start\n";
    return 1;
  }
  Config config = *parsed.config;

  // Signals end the service from a thread of their own, never inside a handler, and at any moment:
  // the thread runs from the first step of start-up, each step looks whether a stop came, and the
  // server itself ends whether it is listening yet or not.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  GuardedServer server{ServerLimits{}};
  // On every way out of main (after the database connections closed, since `state` below goes
  // first): the stopper is woken if no signal came and joined before the server goes.
  struct Stopper {
    GuardedServer& server;
    std::thread thread;
    ~Stopper() {
      server.give_up();
      // The signal is blocked in every thread and the stopper waits for it in sigwait: it only
      // wakes that wait.
      // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread)
      pthread_kill(thread.native_handle(), SIGTERM);
      thread.join();
    }
  } stopper{server, std::thread([&server, signals] {
              int received = 0;
              sigwait(&signals, &received);
              server.shut_down();
            })};
  const auto stopped = [&server] { return server.shutting_down(); };

  server.set_payload_max_length(config.body_limit);
  int port = config.port;
  if (port == 0) {
    port = server.bind_to_any_port(config.host);
    if (port < 0) {
      std::cerr << fmt::format("vantory-cloud: cannot listen on {}\n", config.host);
      return 1;
    }
  } else if (!server.bind_to_port(config.host, port)) {
    std::cerr << fmt::format("vantory-cloud: cannot listen on {}:{}\n", config.host, port);
    return 1;
  }
  if (!server.widen_accept_queue()) {
    std::cerr << "vantory-cloud: cannot listen\n";
    return 1;
  }
  const std::string host_text = config.host.find(':') != std::string::npos ? "[" + config.host + "]" : config.host;
  const std::string base_url = fmt::format("http://{}:{}", host_text, port);
  if (stopped()) return 0;

  // Destroyed on every way out of main, closing the database connections.
  std::unique_ptr<ServiceState> state;
  try {
    state = std::make_unique<ServiceState>(config, base_url);
    if (stopped()) return 0;
    auto conn = state->pool.acquire();
    if (ensure_schema(*conn)) std::cerr << "vantory-cloud: created the schema\n";
  } catch (const PgError& error) {
    if (stopped()) return 0;
    std::cerr << fmt::format("vantory-cloud: cannot reach the database ({}): {}\n", printable_conninfo(config.database),
                             error.what());
    return 1;
  }
  if (stopped()) return 0;

  install_gateway(server, *state);
  install_auth_routes(server, *state);
  install_oauth_routes(server, *state);
  install_rpc_routes(server, *state);
  install_rest_routes(server, *state);
  install_mailbox_routes(server, *state);
  install_feedback_routes(server, *state);
  if (config.test_routes) install_test_routes(server, *state);

  start_memory_trimmer();
  std::cout << "vantory-cloud listening on " << base_url << std::endl;
  const bool ok = server.listen_or_stop();
  return ok ? 0 : 1;
}
