/*
 * Starts the desktop services the platform tests need as child processes and waits until each can
 * be used. Everything is launched through spawn(): ChildProcess keeps a long-running child and
 * ends it in its destructor, while run_command() runs a short tool to its end. Readiness is
 * learned in two ways: Xvfb and dbus-daemon write their address to descriptor 3, while openbox,
 * the mocks and the sound server are probed with client tools. The env() maps or the display name
 * then lead those tools to the private service instead of the real one.
 */
#include "support/desktop_services.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "support/c_strings.h"

extern char** environ;

namespace vantory::test {
namespace fs = std::filesystem;

namespace {

// Entries are split at the first '=', so values may contain more of them. The map keeps one entry
// for each name, and `extra` is applied last so that it overrides the inherited value.
std::vector<std::string> merged_env(const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& [k, v] : extra) vars[k] = v;
  std::vector<std::string> out;
  for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
  return out;
}

// Spawns with stdin from /dev/null, stdout to `out_fd` (or /dev/null) and stderr to the file
// `err_path` (or /dev/null); `extra_fd` becomes the child's descriptor 3.
int spawn(std::vector<std::string> argv, const std::map<std::string, std::string>& env, int out_fd, int extra_fd,
          const std::string& err_path = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (out_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (err_path.empty())
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The pipes are made close-on-exec; the duplicate on descriptor 3 is not, so it is the copy the
  // child keeps.
  if (extra_fd >= 0) posix_spawn_file_actions_adddup2(&actions, extra_fd, 3);
  auto envs = merged_env(env);
  // Both pointer arrays point into argv and envs, which must stay unchanged until the spawn call
  // has returned.
  auto argv_c = c_strings(argv);
  auto env_c = c_strings(envs);
  int pid = -1;
  int rc = posix_spawnp(&pid, argv_c[0], &actions, nullptr, argv_c.data(), env_c.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself and does not report through -1.
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> env, bool read_fd_line,
                           int line_timeout_ms, const std::string& err_path) {
  int fds[2] = {-1, -1};
  if (read_fd_line && pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Copied for the error message below, because argv is moved away in the next statement.
  std::string name = argv[0];
  pid_ = spawn(std::move(argv), env, -1, read_fd_line ? fds[1] : -1, err_path);
  if (!read_fd_line) return;
  // While the test held its own copy of the write end, read() would never report end of file for a
  // child that exits without writing a line.
  close(fds[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(line_timeout_ms);
  // The line may arrive in pieces, so reading goes on until a newline. Each poll gets only the
  // time left of the one deadline; timeout, end of file and error all leave the loop without a
  // newline and end in the same exception.
  while (first_line_.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd pfd{fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[256];
    ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    first_line_.append(chunk, static_cast<size_t>(n));
  }
  close(fds[0]);
  auto nl = first_line_.find('\n');
  if (nl == std::string::npos) throw std::runtime_error(name + " did not report where it listens");
  // Drops the newline and whatever followed it in the same read.
  first_line_.resize(nl);
}

std::optional<int> ChildProcess::ended() {
  int status = 0;
  // The pid_ > 0 test matters after the child was reaped: waitpid with -1 would collect any child
  // of the test. Later calls return the stored status.
  if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    status_ = status;
  }
  return status_;
}

namespace {

// Expects a raw status from waitpid, in which the exit code or signal is still encoded.
std::string how_it_ended(const std::string& name, int status) {
  if (WIFSIGNALED(status)) return name + " was ended by signal " + std::to_string(WTERMSIG(status));
  return name + " exited with code " + std::to_string(WEXITSTATUS(status));
}

// A file that cannot be opened gives an empty string. Trailing newlines and spaces go, so that the
// text can end a one-line message.
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

// Asks with SIGTERM, polls for about two seconds (100 times 20 ms), then uses SIGKILL. The last
// waitpid may block, since SIGKILL cannot be ignored, and it leaves no zombie behind.
ChildProcess::~ChildProcess() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
}

int run_command(std::vector<std::string> argv, std::map<std::string, std::string> env, std::string* out) {
  int fds[2] = {-1, -1};
  if (out && pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  int pid = spawn(std::move(argv), env, out ? fds[1] : -1, -1);
  if (out) {
    // Lets the read loop see end of file once the child's side is closed. The output is drained
    // before waitpid, because a child with more output than the pipe holds would block and never
    // exit.
    close(fds[1]);
    char chunk[4096];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) out->append(chunk, static_cast<size_t>(n));
    close(fds[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal follows the shell's convention: SIGTERM, 15, gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Xvfb picks a free display and writes its number to descriptor 3, so a first line of "99" becomes
// ":99".
XvfbServer::XvfbServer()
    : process_({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x800x24"}, {}, true) {
  display_ = ":" + process_.first_line();
}

bool XvfbServer::xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return run_command(std::move(args), {{"DISPLAY", display_}}) == 0;
}

bool XvfbServer::mark() {
  // Every call writes the next number, as a 32-bit cardinal. The property is named twice: -f gives
  // its format, -set its value.
  return run_command({"xprop", "-root", "-f", "VANTORY_TEST_MARK", "32c", "-set", "VANTORY_TEST_MARK",
                      std::to_string(++marks_)},
                     {{"DISPLAY", display_}}) == 0;
}

// The process id and the object's address keep the logs of managers that are alive at the same
// time apart.
WindowManager::WindowManager(const std::map<std::string, std::string>& env)
    : log_((fs::temp_directory_path() / ("vantory-openbox-" + std::to_string(getpid()) + "-" +
                                         std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".log"))
               .string()) {
  // openbox was seen, once in many runs of a loaded machine, to exit with code 1 at once; what it
  // said goes into the failure, and such an early end gets one more start (the window manager is
  // the test's stage, not what it tests).
  try {
    // At most two starts: the first early end is printed and retried, the second is thrown. A
    // timeout in wait_started() throws straight away and is not retried.
    for (int start = 1;; ++start) {
      process_ = std::make_unique<ChildProcess>(
          std::vector<std::string>{"openbox", "--startup",
                                   "xprop -root -f VANTORY_WM_STARTED 8s -set VANTORY_WM_STARTED yes"},
          env, false, 10000, log_);
      auto status = wait_started(env);
      if (!status) return;
      // Has to be read before the next start, which truncates the same log.
      std::string said = read_file(log_);
      std::string what = how_it_ended("openbox", *status) + " before it finished starting" +
                         (said.empty() ? std::string() : ": " + said);
      if (start == 2) throw std::runtime_error(what);
      std::fprintf(stderr, "%s; starting it again\n", what.c_str());
    }
  } catch (...) {
    // A constructor that throws runs no destructor: its process and its log go here.
    process_.reset();
    // The error_code form does not throw, so a failed removal cannot replace the exception passed
    // on below.
    std::error_code ignored;
    fs::remove(log_, ignored);
    throw;
  }
}

std::optional<int> WindowManager::wait_started(const std::map<std::string, std::string>& env) {
  // A bound for a window manager that never starts, not a measure: on a loaded two-processor
  // machine openbox was seen to take over ten seconds to take the screen.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string out;
    // A successful xprop run is not enough; the quoted value must be in its output.
    if (run_command({"xprop", "-root", "VANTORY_WM_STARTED"}, env, &out) == 0 &&
        out.find("\"yes\"") != std::string::npos)
      return std::nullopt;
    if (auto status = process_->ended()) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("openbox did not finish starting");
}

WindowManager::~WindowManager() {
  process_.reset();
  std::error_code ignored;
  fs::remove(log_, ignored);
}

// The daemon uses the session configuration, but clients reach it as the system bus through the
// address in env(). The address kept is the one the daemon prints, not the one asked for.
PrivateSystemBus::PrivateSystemBus(const fs::path& dir) {
  std::string socket = "unix:path=" + (dir / "system_bus_socket").string();
  daemon_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--address=" + socket, "--print-address=3"},
      std::map<std::string, std::string>{}, true);
  address_ = daemon_->first_line();
}

// The mock is stored before the wait, so it is ended with this object even when the wait fails.
// mocks_ is declared after daemon_, so the mocks are ended before their bus.
void PrivateSystemBus::start_mock(const std::string& template_name, const std::string& bus_name) {
  // Debian's own interpreter: python3-dbusmock is installed for it only.
  mocks_.push_back(std::make_unique<ChildProcess>(
      std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", template_name}, env()));
  if (gdbus({"wait", "--system", "--timeout", "15", bus_name}) != 0) {
    throw std::runtime_error("dbusmock " + template_name + " did not appear on the bus");
  }
}

int PrivateSystemBus::gdbus(std::vector<std::string> args, std::string* out) {
  args.insert(args.begin(), "gdbus");
  return run_command(std::move(args), env(), out);
}

// The -n option skips the default start-up script, so just the modules loaded here exist. HOME and
// XDG_RUNTIME_DIR point into `dir` to keep the server's files away from the user's own.
SoundServer::SoundServer(const fs::path& dir) {
  fs::path socket = dir / "pulse-native";
  server_ = "unix:" + socket.string();
  std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", dir.string()}, {"HOME", dir.string()}};
  daemon_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"pulseaudio", "--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1",
                               "--disable-shm=yes",
                               "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket.string(),
                               "--load=module-null-sink sink_name=vantory_null_out",
                               "--load=module-null-source source_name=vantory_null_mic"},
      env);
  // This server reports nothing on descriptor 3, so pactl is tried until it connects: 200 pauses
  // of 50 ms, ten seconds plus the time of the calls.
  for (int i = 0; i < 200; ++i) {
    if (run_command({"pactl", "info"}, this->env()) == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("the sound server did not start");
}

}  // namespace vantory::test
