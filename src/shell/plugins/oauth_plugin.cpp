// "plugin:oauth|start/cancel": a one-page HTTP listener on the loopback
// address for the sign-in redirect. It binds 127.0.0.1 only, on the first
// free port of 17865–17867, and hands the redirect's address to the window
// that started it as the event "oauth://url".
#include <fmt/format.h>
#include <gio/gio.h>

#include <map>

#include "shell/event_sink.h"
#include "shell/plugins/plugin.h"

namespace vantory::shell {
namespace {

using nlohmann::json;

constexpr uint16_t kFirstPort = 17865;
constexpr uint16_t kLastPort = 17867;
constexpr std::string_view kPage =
    "<!doctype html><meta charset=\"utf-8\"><title>Vantory</title>"
    "<p>Sign-in finished. You can close this window and return to Vantory.</p>";

struct Listener {
  GSocketService* service;
  GtkEventSink* events;
  std::string window;
  uint16_t port;
};

std::map<uint16_t, Listener*>& listeners() {
  static std::map<uint16_t, Listener*> all;
  return all;
}

// Worker thread of the service: one request, one page.
gboolean on_run(GThreadedSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
  auto* l = static_cast<Listener*>(data);
  GSocket* socket = g_socket_connection_get_socket(connection);
  g_socket_set_timeout(socket, 5);
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
  std::string request;
  char buffer[2048];
  while (request.size() < 16384 && request.find("\r\n") == std::string::npos) {
    gssize n = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  // "GET /path?query HTTP/1.1"
  size_t first = request.find(' ');
  size_t second = first == std::string::npos ? std::string::npos : request.find(' ', first + 1);
  bool valid = request.rfind("GET ", 0) == 0 && second != std::string::npos && request[first + 1] == '/';
  std::string body(kPage);
  std::string response =
      valid ? fmt::format(
                  "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                  "Content-Length: {}\r\nConnection: close\r\n\r\n{}",
                  body.size(), body)
            : std::string("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
  g_output_stream_write_all(out, response.data(), response.size(), nullptr, nullptr, nullptr);
  if (valid) {
    std::string target = request.substr(first + 1, second - first - 1);
    if (target != "/favicon.ico") {
      l->events->deliver("oauth://url", fmt::format("http://127.0.0.1:{}{}", l->port, target), std::nullopt, l->window);
    }
  }
  return TRUE;
}

void stop(uint16_t port) {
  auto it = listeners().find(port);
  if (it == listeners().end()) return;
  g_socket_service_stop(it->second->service);
  g_socket_listener_close(G_SOCKET_LISTENER(it->second->service));
  g_object_unref(it->second->service);
  delete it->second;
  listeners().erase(it);
}

}  // namespace

void add_oauth_plugin(PluginTable& t) {
  t.add("oauth", "start", [](ShellServices& s, const PluginCall& c) {
    GInetAddress* loopback = g_inet_address_new_from_string("127.0.0.1");
    for (uint16_t port = kFirstPort; port <= kLastPort; ++port) {
      if (listeners().count(port)) continue;
      GSocketService* service = g_threaded_socket_service_new(2);
      GSocketAddress* address = g_inet_socket_address_new(loopback, port);
      gboolean bound = g_socket_listener_add_address(G_SOCKET_LISTENER(service), address, G_SOCKET_TYPE_STREAM,
                                                     G_SOCKET_PROTOCOL_TCP, nullptr, nullptr, nullptr);
      g_object_unref(address);
      if (!bound) {
        g_object_unref(service);
        continue;
      }
      auto* l = new Listener{service, &s.events, c.caller, port};
      g_signal_connect(service, "run", G_CALLBACK(on_run), l);
      g_socket_service_start(service);
      listeners()[port] = l;
      g_object_unref(loopback);
      return json(port);
    }
    g_object_unref(loopback);
    fail(fmt::format("no free port for the sign-in listener ({}–{})", kFirstPort, kLastPort));
  });
  t.add("oauth", "cancel", [](auto&, const PluginCall& c) {
    auto it = c.args.find("port");
    if (it == c.args.end() || !it->is_number_unsigned()) fail("invalid args `port`: expected a port number");
    stop(static_cast<uint16_t>(it->get<uint64_t>()));
    return json(nullptr);
  });
}

}  // namespace vantory::shell
