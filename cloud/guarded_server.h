#pragma once
// The HTTP server with the limits that keep slow or silent peers from holding it: a pool of workers
// much larger than the cores, a wait of at most a few seconds for each read, write and idle
// keep-alive connection, and a deadline for reading a whole request (its header lines and body),
// however steadily a peer trickles it in. Many clients at once are served as a web server would:
// a kept-alive connection takes up to a thousand requests, answers go out without Nagle's delay,
// and the kernel queues a burst of new connections rather than dropping their handshakes.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>

namespace vantory::cloud {

struct ServerLimits {
  size_t workers = 64;
  std::chrono::seconds read_wait{5};      // silence while a request is read
  std::chrono::seconds write_wait{5};     // a peer that reads nothing of the answer
  std::chrono::seconds idle_wait{5};      // a kept-alive connection between requests
  std::chrono::seconds request_time{10};  // reading one whole request
  size_t requests_per_connection = 1000;  // then the connection closes (nginx's default)
};

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(ServerLimits limits);

  // Between bind and listen: the queue of connections not yet accepted, as long as the system
  // allows (httplib asks for 5; a burst of clients overflows that, and their handshakes are then
  // retried a second or more later).
  bool widen_accept_queue();

  // Ends the server from any thread at any moment. Before listening starts, the coming
  // listen_or_stop() returns at once; while it listens, the listening socket closes and every
  // kept-alive connection ends at its next idle check (within 100 ms), so listen_or_stop()
  // returns once the requests in flight are answered. (The library's own stop() does nothing
  // until its accept loop runs.)
  void shut_down();
  bool shutting_down() const { return shutting_down_; }
  // Serves until shut_down(); false when listening failed.
  bool listen_or_stop();
  // The service ends without listening (or no more): a shut_down() still waiting returns.
  void give_up() { listen_over_ = true; }

 private:
  bool process_and_close_socket(socket_t sock) override;
  ServerLimits limits_;
  std::atomic<bool> shutting_down_{false};
  std::atomic<bool> listen_over_{false};
  std::mutex stop_mutex_;  // one stop() of the library, from one thread
};

}  // namespace vantory::cloud
