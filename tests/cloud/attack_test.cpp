// A bounded attack on the real service over loopback (each case stops by itself): guessing codes and
// passwords, many wrong passwords at once, and slow peers holding connections open.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "live_service.h"

namespace vantory::cloud {
namespace {

using nlohmann::json;
using testing::Answer;
using testing::LiveService;
using Clock = std::chrono::steady_clock;

// The hosted backend's documented default for code verification and the token endpoint: bursts of
// up to 30 requests per address, refilled over five minutes.
constexpr int kBurst = 30;

class Attack : public testing::ServiceSuite {};

struct Tally {
  std::atomic<int> refused{0};  // the wrong guess was checked and refused
  std::atomic<int> limited{0};  // 429 over_request_rate_limit
  std::atomic<int> other{0};
};

// Sends `tries` requests from `threads` threads; each answer is sorted into the tally.
double hammer(int tries, int threads, const std::function<Answer(int)>& attempt, int refused_status, Tally& tally) {
  std::atomic<int> next{0};
  const auto start = Clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (int i = next++; i < tries; i = next++) {
        const Answer a = attempt(i);
        if (a.status == 429 && a.body.value("code", "") == "over_request_rate_limit") {
          ++tally.limited;
        } else if (a.status == refused_status) {
          ++tally.refused;
        } else {
          ++tally.other;
        }
      }
    });
  }
  for (auto& t : pool) t.join();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string wrong_code(int i, const std::string& right) {
  std::string code = std::to_string(100000 + (i * 7919) % 900000);
  return code == right ? "000000" : code;
}

TEST_F(Attack, WrongCodesAreLimitedAfterTheDocumentedCountAndTheRightOneThenWaits) {
  struct Case {
    const char* type;
    const char* email;
  };
  for (const Case c : {Case{"recovery", "victim@example.com"}, Case{"signup", "newcomer@example.com"}}) {
    SCOPED_TRACE(c.type);
    service->reset();
    if (std::string(c.type) == "recovery") {
      service->create_user(c.email, "original-password");
      ASSERT_EQ(service->call("POST", "/auth/v1/recover", {{"email", c.email}}).status, 200);
    } else {
      ASSERT_EQ(service->call("POST", "/auth/v1/signup", {{"email", c.email}, {"password", "first-password"}}).status,
                200);
    }
    const std::string right = service->last_code(c.email);
    ASSERT_EQ(right.size(), 6u);

    Tally tally;
    const double seconds = hammer(
        2000, 8,
        [&](int i) {
          return service->call("POST", "/auth/v1/verify",
                               {{"type", c.type}, {"email", c.email}, {"token", wrong_code(i, right)}});
        },
        403, tally);
    EXPECT_EQ(tally.other, 0);
    EXPECT_LE(tally.refused, kBurst + static_cast<int>(seconds / 10) + 1) << seconds << " s";
    EXPECT_EQ(tally.refused + tally.limited, 2000);

    // The right code now waits like any other guess, and is not told apart from an unknown address.
    const Answer right_try =
        service->call("POST", "/auth/v1/verify", {{"type", c.type}, {"email", c.email}, {"token", right}});
    EXPECT_EQ(right_try.status, 429);
    const Answer unknown =
        service->call("POST", "/auth/v1/verify", {{"type", c.type}, {"email", "nobody@example.com"}, {"token", right}});
    EXPECT_EQ(unknown.status, 429);
    EXPECT_EQ(unknown.text, right_try.text);
    EXPECT_EQ(service->sql("SELECT count(*) FROM auth.sessions"), "0");
  }
}

TEST_F(Attack, WrongPasswordsAreLimitedAfterTheDocumentedCount) {
  service->create_user("pat@example.com", "right-password");
  Tally tally;
  const double seconds = hammer(
      120, 8,
      [&](int i) {
        return service->call("POST", "/auth/v1/token?grant_type=password",
                             {{"email", "pat@example.com"}, {"password", "guess-" + std::to_string(i)}});
      },
      400, tally);
  EXPECT_EQ(tally.other, 0);
  // The token endpoint refills one try every two seconds.
  EXPECT_LE(tally.refused, kBurst + static_cast<int>(seconds / 2) + 1) << seconds << " s";
  EXPECT_EQ(tally.refused + tally.limited, 120);
  EXPECT_EQ(service->sql("SELECT count(*) FROM auth.sessions"), "0");
  // Once the tries have refilled (a reset stands in for the wait), the right password signs in.
  service->reset();
  service->create_user("pat@example.com", "right-password");
  EXPECT_EQ(service
                ->call("POST", "/auth/v1/token?grant_type=password",
                       {{"email", "pat@example.com"}, {"password", "right-password"}})
                .status,
            200);
}

// A read of the signed-in account's rows; answers the seconds it took (a large value when it failed).
double timed_read(const LiveService& s, const std::string& token) {
  const auto start = Clock::now();
  const Answer a = s.call("GET", "/rest/v1/projects?select=id&limit=1", nullptr, token);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return a.status == 200 ? seconds : 1e9;
}

std::string signed_in_token(const LiveService& s, const std::string& email) {
  s.create_user(email, "password123");
  return s.call("POST", "/auth/v1/token?grant_type=password", {{"email", email}, {"password", "password123"}})
      .body["access_token"];
}

TEST_F(Attack, SixteenWrongPasswordsAtOnceKeepMemoryBoundedAndOtherCallsAnswering) {
  const std::string token = signed_in_token(*service, "reader@example.com");
  service->create_user("target@example.com", "right-password");
  const long before = service->rss_kib();
  ASSERT_GT(before, 0);

  std::atomic<bool> done{false};
  std::atomic<long> peak{before};
  std::thread sampler([&] {
    while (!done) {
      peak = std::max(peak.load(), service->rss_kib());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 16; ++i) {
    clients.emplace_back([&, i] {
      const Answer a = service->call(
          "POST", "/auth/v1/token?grant_type=password",
          {{"email", i % 2 ? "target@example.com" : "ghost@example.com"}, {"password", "wrong-" + std::to_string(i)}});
      if (a.status == 400) ++answered;
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double read_seconds = timed_read(*service, token);
  for (auto& c : clients) c.join();
  done = true;
  sampler.join();

  EXPECT_EQ(answered, 16);
  EXPECT_LT(read_seconds, 1.0);
  // Each hash takes 64 MiB; a bound of a few at once keeps the growth well under a quarter GiB.
  EXPECT_LT(peak - before, 256 * 1024) << "grew by " << (peak - before) / 1024 << " MiB";
}

int connect_loopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// True once the service has closed the connection: whatever it answered first is read away, then
// a read answers end of file or an error.
bool closed_by_peer(int fd) {
  char buffer[4096];
  while (true) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) continue;
    return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
  }
}

TEST_F(Attack, SlowPeersDoNotStopAPlainReadAndAreCutOff) {
  const std::string token = signed_in_token(*service, "reader@example.com");
  struct Peer {
    int fd;
    std::string drip;  // sent a byte at a time; empty: silent
  };
  std::vector<Peer> peers;
  for (int i = 0; i < 16; ++i) {
    const int fd = connect_loopback(service->port());
    ASSERT_GE(fd, 0);
    std::string drip;
    if (i % 3 == 0) {
      drip = "GET /rest/v1/projects HTTP/1.1\r\nHost: x\r\n" + std::string(400, 'X') + ": y\r\n";
    } else if (i % 3 == 1) {
      const std::string head = "POST /rest/v1/projects HTTP/1.1\r\nHost: x\r\napikey: " + std::string(testing::kKey) +
                               "\r\nContent-Type: application/json\r\nContent-Length: 500\r\n\r\n";
      ASSERT_EQ(send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
      drip = std::string(500, ' ');
    }
    peers.push_back({fd, drip});
  }
  std::atomic<bool> done{false};
  std::thread dripper([&] {
    for (size_t step = 0; !done; ++step) {
      for (auto& p : peers) {
        if (step < p.drip.size()) send(p.fd, &p.drip[step], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      }
      for (int i = 0; i < 20 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::vector<double> reads;
  for (int i = 0; i < 3; ++i) reads.push_back(timed_read(*service, token));

  // Every slow peer is cut off in the end, whatever it keeps sending.
  const auto deadline = Clock::now() + std::chrono::seconds(25);
  size_t closed = 0;
  std::vector<bool> seen(peers.size(), false);
  while (closed < peers.size() && Clock::now() < deadline) {
    for (size_t i = 0; i < peers.size(); ++i) {
      if (!seen[i] && closed_by_peer(peers[i].fd)) {
        seen[i] = true;
        ++closed;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  done = true;
  dripper.join();
  for (auto& p : peers) close(p.fd);

  for (double seconds : reads) EXPECT_LT(seconds, 1.0);
  EXPECT_EQ(closed, peers.size());
}

}  // namespace
}  // namespace vantory::cloud
