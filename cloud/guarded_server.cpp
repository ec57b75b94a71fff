#include "guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace vantory::cloud {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket is ready for `events`, at most `wait`; false on a timeout or an error.
bool ready(int fd, short events, std::chrono::milliseconds wait) {
  pollfd p{fd, events, 0};
  while (true) {
    const int n = poll(&p, 1, static_cast<int>(std::max<int64_t>(0, wait.count())));
    if (n < 0 && errno == EINTR) continue;
    return n > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
  }
}

std::string address_text(const sockaddr_storage& addr, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (addr.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
    inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    port = ntohs(a->sin6_port);
  }
  return text;
}

// One request's reads and writes on a connection: every read waits at most `read_wait` and all of
// them together end at the deadline; reads go through a small buffer, since the request line and
// headers are read a byte at a time.
class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(int fd, const ServerLimits& limits)
      : fd_(fd), limits_(limits), deadline_(Clock::now() + limits.request_time) {}

  bool is_readable() const override { return offset_ < filled_ || ready(fd_, POLLIN, read_wait()); }
  bool is_writable() const override { return ready(fd_, POLLOUT, limits_.write_wait); }

  ssize_t read(char* ptr, size_t size) override {
    if (offset_ < filled_) {
      const size_t n = std::min(size, filled_ - offset_);
      std::memcpy(ptr, buffer_ + offset_, n);
      offset_ += n;
      return static_cast<ssize_t>(n);
    }
    if (!ready(fd_, POLLIN, read_wait())) {
      stalled_ = true;
      return -1;
    }
    offset_ = filled_ = 0;
    if (size >= sizeof buffer_) return receive(ptr, size);
    const ssize_t n = receive(buffer_, sizeof buffer_);
    if (n <= 0) return n;
    filled_ = static_cast<size_t>(n);
    return read(ptr, size);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    while (true) {
      const ssize_t n = send(fd_, ptr, size, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t length = sizeof addr;
    if (getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &length) == 0) ip = address_text(addr, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t length = sizeof addr;
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) == 0) ip = address_text(addr, port);
  }
  socket_t socket() const override { return fd_; }

  // True once a read ran out of time: the connection goes, whatever was answered.
  bool stalled() const { return stalled_; }

 private:
  // The shorter of the read wait and what is left of the request's time.
  std::chrono::milliseconds read_wait() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
    return std::min<std::chrono::milliseconds>(left, limits_.read_wait);
  }
  ssize_t receive(char* ptr, size_t size) {
    while (true) {
      const ssize_t n = recv(fd_, ptr, size, 0);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }

  const int fd_;
  const ServerLimits& limits_;
  const Clock::time_point deadline_;
  char buffer_[4096];
  size_t offset_ = 0;
  size_t filled_ = 0;
  bool stalled_ = false;
};

}  // namespace

GuardedServer::GuardedServer(ServerLimits limits) : limits_(limits) {
  new_task_queue = [workers = limits_.workers] { return new httplib::ThreadPool(workers); };
  set_read_timeout(limits_.read_wait.count());
  set_write_timeout(limits_.write_wait.count());
  set_keep_alive_timeout(limits_.idle_wait.count());
  set_keep_alive_max_count(limits_.requests_per_connection);
}

bool GuardedServer::widen_accept_queue() { return ::listen(svr_sock_, SOMAXCONN) == 0; }

void GuardedServer::shut_down() {
  if (shutting_down_.exchange(true)) return;
  // The library's stop() acts only once its accept loop runs; until then (or until listening is
  // over without it) wait for that moment, a little at a time.
  while (!listen_over_ && !is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::lock_guard lock(stop_mutex_);
  if (!listen_over_) stop();
}

bool GuardedServer::listen_or_stop() {
  bool ok = true;
  if (!shutting_down_) ok = listen_after_bind();
  listen_over_ = true;
  return ok;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  // An answer's header and body are separate writes: with Nagle's algorithm the body's last part
  // would wait for the peer to acknowledge the header.
  const int on = 1;
  setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  bool ok = false;
  const auto serving = [this] { return is_running() && !shutting_down_; };
  for (size_t left = keep_alive_max_count_; left > 0 && serving(); --left) {
    // Between requests: wait for the next one, a little at a time so that a stop is seen.
    const auto idle_until = Clock::now() + limits_.idle_wait;
    bool arrived = false;
    while (!arrived && serving() && Clock::now() < idle_until) {
      arrived = ready(sock, POLLIN, std::chrono::milliseconds(100));
    }
    if (!arrived) break;
    DeadlineStream stream(sock, limits_);
    bool closed = false;
    ok = process_request(stream, left == 1, closed, nullptr);
    if (!ok || closed || stream.stalled()) break;
  }
  shutdown(sock, SHUT_RDWR);
  close(sock);
  return ok;
}

}  // namespace vantory::cloud
