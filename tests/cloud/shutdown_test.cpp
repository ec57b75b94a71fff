// SIGTERM at any moment of the service's life ends it, with its database connections closed: before
// its first step, while it connects and makes its schema, between its "listening" line and the HTTP
// server's start, and while it serves a kept-alive connection. Each service here is a process of
// its own on the suite's cluster, marked by its connections' application_name.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "live_service.h"

namespace vantory::cloud::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kProbe = "vantory-stop-probe";

// A service started on the suite's cluster, its standard output on a pipe.
class Process {
 public:
  explicit Process(const LiveService& cluster) {
    const std::string binary =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vantory-cloud").string();
    const std::string database =
        "host=" + cluster.dir() + "/run user=postgres dbname=vantory application_name=" + kProbe;
    const std::string secret = cluster.dir() + "/jwt-secret";
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    // No child: with a pid of -1 the signals below would go to every process this user may signal.
    if (pid_ < 0) {
      close(out[0]);
      close(out[1]);
      throw std::runtime_error("fork");
    }
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      execl(binary.c_str(), binary.c_str(), "--listen", "127.0.0.1:0", "--database", database.c_str(),
            "--jwt-secret-file", secret.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
  }
  ~Process() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
  }

  // The port of the "listening" line, 0 when the output ended without it.
  int listening_port() {
    std::string text;
    char c;
    while (text.find('\n') == std::string::npos && read(out_, &c, 1) == 1) text += c;
    const auto colon = text.rfind(':');
    return text.find("listening on") == std::string::npos || colon == std::string::npos ? 0
                                                                                        : std::atoi(&text[colon + 1]);
  }

  void terminate() {
    kill(pid_, SIGTERM);
    signalled_ = Clock::now();
  }

  // Waits (at most `bound`) for the end; false when it still runs then.
  bool ended_within(std::chrono::seconds bound) {
    const auto until = Clock::now() + bound;
    while (Clock::now() < until) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        reaped_ = true;
        took_ = Clock::now() - signalled_;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // A clean exit, or (for a signal that came before the program could block it) the signal's default.
  bool ended_cleanly() const {
    return (WIFEXITED(status_) && WEXITSTATUS(status_) == 0) || (WIFSIGNALED(status_) && WTERMSIG(status_) == SIGTERM);
  }
  int status() const { return status_; }
  double took_ms() const { return std::chrono::duration<double, std::milli>(took_).count(); }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = 0;
  bool reaped_ = false;
  Clock::time_point signalled_;
  Clock::duration took_{};
};

class Shutdown : public ServiceSuite {
 protected:
  // The probe services' connections still open (a backend ends just after its client went).
  std::string probe_connections_left() {
    const std::string query =
        std::string("SELECT count(*) FROM pg_stat_activity WHERE application_name = '") + kProbe + "'";
    std::string left = service->sql(query);
    for (int i = 0; i < 500 && left != "0"; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      left = service->sql(query);
    }
    return left;
  }
};

TEST_F(Shutdown, SigtermAtManyPointsOfStartUpEndsTheServiceWithItsConnectionsClosed) {
  // How long start-up takes here, to spread the signals over it.
  Clock::duration startup{};
  {
    Process p(*service);
    const auto begun = Clock::now();
    ASSERT_GT(p.listening_port(), 0);
    startup = Clock::now() - begun;
    p.terminate();
    ASSERT_TRUE(p.ended_within(std::chrono::seconds(20)));
  }
  constexpr int kPoints = 120;
  double slowest = 0;
  for (int i = 0; i <= kPoints; ++i) {
    SCOPED_TRACE(i);
    Process p(*service);
    std::this_thread::sleep_for(startup * 1.2 * i / kPoints);
    p.terminate();
    ASSERT_TRUE(p.ended_within(std::chrono::seconds(20))) << "still running 20 s after SIGTERM";
    EXPECT_TRUE(p.ended_cleanly()) << "status " << p.status();
    slowest = std::max(slowest, p.took_ms());
  }
  EXPECT_EQ(probe_connections_left(), "0");
  std::printf("start-up %.0f ms; slowest end after SIGTERM %.0f ms\n",
              std::chrono::duration<double, std::milli>(startup).count(), slowest);
}

TEST_F(Shutdown, SigtermRightAfterTheListeningLineEndsTheService) {
  // The moment the earlier service hung in: its server not yet accepting when the signal came.
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    Process p(*service);
    ASSERT_GT(p.listening_port(), 0);
    p.terminate();
    ASSERT_TRUE(p.ended_within(std::chrono::seconds(20))) << "still running 20 s after SIGTERM";
    EXPECT_TRUE(p.ended_cleanly()) << "status " << p.status();
  }
  EXPECT_EQ(probe_connections_left(), "0");
}

TEST_F(Shutdown, SigtermWhileAClientKeepsItsConnectionOpenEndsTheService) {
  Process p(*service);
  const int port = p.listening_port();
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  auto answer = client.Get("/");
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200);
  // The connection stays open, idle, as a browser keeps it.
  p.terminate();
  ASSERT_TRUE(p.ended_within(std::chrono::seconds(20))) << "still running 20 s after SIGTERM";
  EXPECT_TRUE(p.ended_cleanly()) << "status " << p.status();
  EXPECT_EQ(probe_connections_left(), "0");
}

}  // namespace
}  // namespace vantory::cloud::testing
