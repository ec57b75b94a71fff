// "plugin:oauth|start/finish/cancel": the sign-in listener for the browser's
// redirect, for the window "main" only. Each attempt gets a random nonce and
// its redirect address "http://localhost:<port>/auth/<nonce>"; the listener
// binds the port on 127.0.0.1 and ::1 (the browser may resolve "localhost" to
// either), takes the first free one of the offered ports and ignores every
// request for another path, so a stray or hostile local request can neither
// finish nor abort the sign-in. The redirect's address goes to "main" as
// "oauth://url"; the browser's page waits until the interface reports that the
// code exchange finished ("finish") and only then says "You’re in.".
#include <fmt/format.h>
#include <gio/gio.h>
#include <sodium.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "app/log.h"
#include "shell/cloud/oauth_redirect.h"
#include "shell/event_sink.h"
#include "shell/plugins/plugin.h"

namespace vantory::shell {
namespace {

using nlohmann::json;

constexpr uint16_t kDefaultPorts[] = {17865, 17866, 17867};
// How long the browser's page waits for the interface's exchange.
constexpr auto kExchangeWait = std::chrono::seconds(90);

// One sign-in attempt; shared with the listener's worker threads.
struct Attempt {
  std::string nonce;
  std::string window;
  uint16_t port = 0;
  GtkEventSink* events = nullptr;
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<bool> finished;  // set by "finish" (its outcome) or "cancel" (false)

  void settle(bool ok) {
    {
      std::lock_guard lock(mutex);
      if (!finished) finished = ok;
    }
    changed.notify_all();
  }
};

struct Listener {
  GSocketService* service;
  std::shared_ptr<Attempt> attempt;
};

std::map<uint16_t, Listener>& listeners() {
  static std::map<uint16_t, Listener> all;
  return all;
}

std::string new_nonce() {
  static const int ready = sodium_init();
  (void)ready;
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

void answer(GSocketConnection* connection, std::string_view status, std::string_view body) {
  std::string response = fmt::format(
      "HTTP/1.1 {}\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
      "Referrer-Policy: no-referrer\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
      status, body.size(), body);
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
  g_output_stream_write_all(out, response.data(), response.size(), nullptr, nullptr, nullptr);
}

// Worker thread of the service: one request, one answer.
gboolean on_run(GThreadedSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
  std::shared_ptr<Attempt> attempt = *static_cast<std::shared_ptr<Attempt>*>(data);
  g_socket_set_timeout(g_socket_connection_get_socket(connection), 5);
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
  std::string request;
  char buffer[2048];
  while (request.size() < 16384 && request.find("\r\n") == std::string::npos) {
    gssize n = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  RedirectRequest r = read_redirect_request(request, attempt->nonce);
  if (r.kind == RedirectKind::kMalformed) {
    answer(connection, "400 Bad Request", "");
    return TRUE;
  }
  if (r.kind == RedirectKind::kOther) {
    answer(connection, "404 Not Found", "");
    return TRUE;
  }
  attempt->events->deliver("oauth://url", fmt::format("http://localhost:{}{}", attempt->port, r.target), std::nullopt,
                           attempt->window);
  if (r.has_error || !r.has_code) {
    answer(connection, "200 OK", redirect_page(false));
    return TRUE;
  }
  bool ok = false;
  {
    std::unique_lock lock(attempt->mutex);
    attempt->changed.wait_for(lock, kExchangeWait, [&] { return attempt->finished.has_value(); });
    ok = attempt->finished.value_or(false);
  }
  answer(connection, "200 OK", redirect_page(ok));
  return TRUE;
}

void stop(uint16_t port) {
  auto it = listeners().find(port);
  if (it == listeners().end()) return;
  it->second.attempt->settle(false);
  g_socket_service_stop(it->second.service);
  g_socket_listener_close(G_SOCKET_LISTENER(it->second.service));
  g_object_unref(it->second.service);  // running workers keep their own references
  listeners().erase(it);
}

enum class Bind { kBound, kInUse, kUnavailable };

Bind bind_loopback(GSocketService* service, const char* address, uint16_t port) {
  GInetAddress* inet = g_inet_address_new_from_string(address);
  GSocketAddress* socket_address = g_inet_socket_address_new(inet, port);
  GError* error = nullptr;
  gboolean bound = g_socket_listener_add_address(G_SOCKET_LISTENER(service), socket_address, G_SOCKET_TYPE_STREAM,
                                                 G_SOCKET_PROTOCOL_TCP, nullptr, nullptr, &error);
  g_object_unref(socket_address);
  g_object_unref(inet);
  if (bound) return Bind::kBound;
  Bind result = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_ADDRESS_IN_USE) ? Bind::kInUse : Bind::kUnavailable;
  g_error_free(error);
  return result;
}

std::vector<uint16_t> offered_ports(const PluginCall& c) {
  auto it = c.args.find("ports");
  if (it == c.args.end() || it->is_null()) return {std::begin(kDefaultPorts), std::end(kDefaultPorts)};
  if (!it->is_array() || it->empty() || it->size() > 16) fail("invalid args `ports`: expected a list of port numbers");
  std::vector<uint16_t> ports;
  for (const json& p : *it) {
    if (!p.is_number_unsigned() || p.get<uint64_t>() < 1024 || p.get<uint64_t>() > 65535) {
      fail("invalid args `ports`: expected port numbers from 1024 to 65535");
    }
    ports.push_back(static_cast<uint16_t>(p.get<uint64_t>()));
  }
  return ports;
}

uint16_t port_arg(const PluginCall& c) {
  auto it = c.args.find("port");
  if (it == c.args.end() || !it->is_number_unsigned() || it->get<uint64_t>() > 65535) {
    fail("invalid args `port`: expected a port number");
  }
  return static_cast<uint16_t>(it->get<uint64_t>());
}

void only_main(const PluginCall& c) {
  if (c.caller != "main") fail(fmt::format("plugin:oauth|{} is only for the window \"main\"", c.command));
}

}  // namespace

void add_oauth_plugin(PluginTable& t) {
  t.add("oauth", "start", [](ShellServices& s, const PluginCall& c) {
    only_main(c);
    for (uint16_t port : offered_ports(c)) {
      if (listeners().count(port)) continue;
      GSocketService* service = g_threaded_socket_service_new(4);
      if (bind_loopback(service, "127.0.0.1", port) != Bind::kBound) {
        g_object_unref(service);
        continue;
      }
      Bind v6 = bind_loopback(service, "::1", port);
      if (v6 == Bind::kInUse) {  // someone else holds the port on ::1: try the next one
        g_socket_listener_close(G_SOCKET_LISTENER(service));
        g_object_unref(service);
        continue;
      }
      if (v6 == Bind::kUnavailable) log::info("[shell] sign-in listener: no IPv6 loopback here; 127.0.0.1 only");
      auto attempt = std::make_shared<Attempt>();
      attempt->nonce = new_nonce();
      attempt->window = c.caller;
      attempt->port = port;
      attempt->events = &s.events;
      g_signal_connect_data(
          service, "run", G_CALLBACK(on_run), new std::shared_ptr<Attempt>(attempt),
          [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Attempt>*>(data); }, GConnectFlags(0));
      g_socket_service_start(service);
      listeners()[port] = Listener{service, attempt};
      return json{{"port", port},
                  {"redirectUrl", fmt::format("http://localhost:{}{}", port, redirect_path(attempt->nonce))}};
    }
    fail("no free port for the sign-in listener");
  });
  // The interface's code exchange is over: the waiting page shows its outcome.
  t.add("oauth", "finish", [](auto&, const PluginCall& c) {
    only_main(c);
    uint16_t port = port_arg(c);
    auto it = listeners().find(port);
    if (it != listeners().end()) it->second.attempt->settle(bool_arg(c, "ok"));
    return json(nullptr);
  });
  t.add("oauth", "cancel", [](auto&, const PluginCall& c) {
    only_main(c);
    stop(port_arg(c));
    return json(nullptr);
  });
}

}  // namespace vantory::shell
