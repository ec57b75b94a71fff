#pragma once
// The HTTP server with the limits that keep slow or silent peers from holding it: a pool of workers
// much larger than the cores, a wait of at most a few seconds for each read, write and idle
// keep-alive connection, and a deadline for reading a whole request (its header lines and body),
// however steadily a peer trickles it in.
#include <httplib.h>

#include <chrono>

namespace vantory::cloud {

struct ServerLimits {
  size_t workers = 64;
  std::chrono::seconds read_wait{5};      // silence while a request is read
  std::chrono::seconds write_wait{5};     // a peer that reads nothing of the answer
  std::chrono::seconds idle_wait{5};      // a kept-alive connection between requests
  std::chrono::seconds request_time{10};  // reading one whole request
};

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(ServerLimits limits);

 private:
  bool process_and_close_socket(socket_t sock) override;
  ServerLimits limits_;
};

}  // namespace vantory::cloud
