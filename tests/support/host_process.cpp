/*
 * Runs vantory-host as a child process and talks to it in lines of JSON over its standard input
 * and output. Replies and events arrive mixed on one stream, so send_raw() and wait_event() both
 * read through read_line() and set aside what the other is looking for, in events_ and
 * early_replies_. Closing the input asks the host to end; finish(), kill_hard() or the destructor
 * then reaps it. Standard error goes to a file in the data folder that is removed with the object.
 */
#include "support/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "support/c_strings.h"

extern char** environ;

namespace vantory::test {
namespace fs = std::filesystem;
using nlohmann::json;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "vantory-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so `pattern` holds the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code a failed removal is ignored rather than thrown out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

namespace {

std::vector<std::string> build_env(const fs::path& data_dir, const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  // Set between the inherited variables and `extra`: it replaces the machine's value, but a test
  // can still override it.
  vars["LOCALAPPDATA"] = data_dir.string();
  for (const auto& [k, v] : extra) vars[k] = v;
  std::vector<std::string> out;
  for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
  return out;
}

}  // namespace

HostProcess::HostProcess(fs::path data_dir, std::vector<std::string> args, std::map<std::string, std::string> env) {
  int in_pipe[2], out_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // The random part gives each host its own file when several share a data folder. A file, unlike
  // a pipe nobody reads, cannot fill up and block the host.
  err_file_ =
      data_dir / ("host-stderr-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()) + ".txt");
  int err_fd = open(err_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);

  std::vector<std::string> argv_s = {VANTORY_HOST_PATH};
  for (auto& a : args) argv_s.push_back(a);
  auto envs = build_env(data_dir, env);
  auto argv_c = c_strings(argv_s);
  auto env_c = c_strings(envs);
  int rc = posix_spawn(&pid_, VANTORY_HOST_PATH, &actions, nullptr, argv_c.data(), env_c.data());
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies. If the test kept the write end of the output pipe, reading would
  // never reach end of file after the host ends.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_fd);
  if (rc != 0) throw std::runtime_error("cannot start vantory-host");
  in_fd_ = in_pipe[1];
  out_fd_ = out_pipe[0];
}

// Closes the input first, so the host can end by itself within about two seconds (100 times 20
// ms), and kills it after that. finish() and kill_hard() set finished_, which skips all this and
// keeps a reaped pid from being used again.
HostProcess::~HostProcess() {
  if (!finished_) {
    if (in_fd_ >= 0) close(in_fd_);
    in_fd_ = -1;
    int status = 0;
    // Give it a moment to exit on end of input, then make sure.
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        finished_ = true;
        break;
      }
      usleep(20000);
    }
    if (!finished_) kill_hard();
  }
  if (out_fd_ >= 0) close(out_fd_);
  std::error_code ec;
  fs::remove(err_file_, ec);
}

// One read may bring several lines or part of one; the rest stays in buffer_ for the next call. A
// negative timeout waits without limit. nullopt means either that time ran out or that the output
// ended.
std::optional<json> HostProcess::read_line(int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    auto nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return json::parse(line);
    }
    int wait_ms = -1;
    if (timeout_ms >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      wait_ms = static_cast<int>(left.count());
    }
    pollfd pfd{out_fd_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the deadline decides.
    if (poll(&pfd, 1, wait_ms) <= 0) continue;
    char chunk[65536];
    ssize_t n = read(out_fd_, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

// Returns the reply with the request's id, adding an id when there is none. Events read on the way
// are queued for wait_event(), and replies to other ids are kept.
HostReply HostProcess::send_raw(json request) {
  if (!request.contains("id")) request["id"] = next_id_++;
  int64_t id = request["id"].get<int64_t>();
  std::string line = request.dump() + "\n";
  if (write(in_fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    throw std::runtime_error("cannot write to vantory-host");
  }
  // wait_event() or an earlier send_raw() may have read this reply already; reading on would then
  // wait for a line that never comes.
  if (auto it = early_replies_.find(id); it != early_replies_.end()) {
    HostReply r = it->second;
    early_replies_.erase(it);
    return r;
  }
  for (;;) {
    // A reply comes or the host ends: a loaded machine may take long over a first start, and a
    // host that hangs is ended by the test's time limit.
    auto msg = read_line(kUntilAnswered);
    if (!msg)
      throw std::runtime_error("vantory-host ended without a reply to " + request.dump() +
                               "; stderr: " + stderr_text());
    if (msg->contains("event")) {
      events_.push_back(*msg);
      continue;
    }
    HostReply r;
    if (msg->contains("ok")) {
      r.ok = true;
      r.value = (*msg)["ok"];
    } else {
      r.error = (*msg)["err"].get<std::string>();
    }
    if ((*msg)["id"] == id) return r;
    early_replies_[(*msg)["id"].get<int64_t>()] = r;
  }
}

HostReply HostProcess::call(const std::string& cmd, const json& args, const std::string& window) {
  return send_raw({{"id", next_id_++}, {"cmd", cmd}, {"args", args}, {"window", window}});
}

// Looks through the queued events first, oldest first, and removes the match, so each event is
// handed out once. The timeout covers the whole wait and does not restart with each message.
std::optional<json> HostProcess::wait_event(const std::string& name, int timeout_ms) {
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if ((*it)["event"] == name) {
      json payload = (*it)["payload"];
      events_.erase(it);
      return payload;
    }
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    auto msg = read_line(static_cast<int>(left.count()));
    if (!msg) return std::nullopt;
    if (!msg->contains("event")) {
      // A reply to a request still open is kept under its id for send_raw().
      HostReply r;
      r.ok = msg->contains("ok");
      if (r.ok)
        r.value = (*msg)["ok"];
      else
        r.error = (*msg)["err"].get<std::string>();
      early_replies_[(*msg)["id"].get<int64_t>()] = r;
      continue;
    }
    if ((*msg)["event"] == name) return (*msg)["payload"];
    events_.push_back(*msg);
  }
}

// End of input is what tells the host to stop; the wait itself has no limit. Death by a signal
// gives 128 plus its number, so SIGKILL, 9, gives 137.
int HostProcess::finish() {
  if (in_fd_ >= 0) close(in_fd_);
  in_fd_ = -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  finished_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// out_fd_ stays open until the destructor, so output written before the kill can still be read.
void HostProcess::kill_hard() {
  ::kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  finished_ = true;
  if (in_fd_ >= 0) close(in_fd_);
  in_fd_ = -1;
}

std::string HostProcess::stderr_text() const {
  std::ifstream in(err_file_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Feeds the input as raw text and returns the output unparsed, so neither has to be valid JSON.
HostProcess::RunResult HostProcess::run_once(const fs::path& data_dir, const std::string& input,
                                             std::vector<std::string> args, std::map<std::string, std::string> env) {
  HostProcess host(data_dir, std::move(args), std::move(env));
  std::string rest = input;
  if (!rest.empty() && write(host.in_fd_, rest.data(), rest.size()) < 0) throw std::runtime_error("write failed");
  // The host sees the end of its input here, and the loop below reads until it closes its output.
  // Setting -1 keeps finish() from closing the descriptor twice.
  close(host.in_fd_);
  host.in_fd_ = -1;
  std::string out;
  for (;;) {
    char chunk[65536];
    ssize_t n = read(host.out_fd_, chunk, sizeof chunk);
    if (n <= 0) break;
    out.append(chunk, static_cast<size_t>(n));
  }
  int code = host.finish();
  // The error text is read while `host` still exists, because its destructor deletes the file.
  return {code, out, host.stderr_text()};
}

}  // namespace vantory::test
