#pragma once
// Private stand-ins for the desktop's services, for tests of the platform
// signals: an X server (Xvfb on a free display), a private bus playing the
// system bus with python-dbusmock's logind and UPower on it, and a sound
// server with a null output and a null microphone. Each is a child process
// of the test, ended when the object goes.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/host_process.h"

namespace vantory::test {

class ChildProcess {
 public:
  // Starts argv[0] (looked up on PATH) with the environment plus `env`; when
  // `read_fd_line` is set, the child's file descriptor 3 is a pipe and the
  // first line written to it is kept in first_line().
  // `err_path`, when given, is the file its standard error is written to.
  ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> env = {}, bool read_fd_line = false,
               int line_timeout_ms = 10000, const std::string& err_path = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  const std::string& first_line() const { return first_line_; }
  // The child's wait status once it has ended (reaped then, so its pid is never signalled after).
  std::optional<int> ended();

 private:
  int pid_ = -1;
  std::optional<int> status_;
  std::string first_line_;
};

// Runs a command to its end; returns its exit code (standard output discarded
// unless `out` is given).
int run_command(std::vector<std::string> argv, std::map<std::string, std::string> env = {}, std::string* out = nullptr);

class XvfbServer {
 public:
  XvfbServer();
  const std::string& display() const { return display_; }  // ":N"
  // xdotool with DISPLAY set; true when it succeeded.
  bool xdotool(std::vector<std::string> args);
  // Changes a property of the root window that nothing here reads. Once it returns, the server
  // has sent every event of the requests made before it (by any client) and this one's
  // PropertyNotify: a watch on the root that reads what waits on its connection after that has
  // read all of them. True when it succeeded.
  bool mark();

 private:
  int marks_ = 0;
  ChildProcess process_;
  std::string display_;
};

// openbox on the X server in DISPLAY of `env`, returned once its start-up is done (it runs its
// start-up command, which marks the root window, after it has set up the screen and the root
// window's properties); ended when the object goes.
class WindowManager {
 public:
  explicit WindowManager(const std::map<std::string, std::string>& env);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  // Empty once openbox has set its start-up mark; its wait status when it ended first.
  std::optional<int> wait_started(const std::map<std::string, std::string>& env);

  std::string log_;
  std::unique_ptr<ChildProcess> process_;
};

class PrivateSystemBus {
 public:
  explicit PrivateSystemBus(const std::filesystem::path& dir);
  const std::string& address() const { return address_; }
  std::map<std::string, std::string> env() const { return {{"DBUS_SYSTEM_BUS_ADDRESS", address_}}; }
  // Starts Debian's python3 -m dbusmock with a template; waits for its name.
  void start_mock(const std::string& template_name, const std::string& bus_name);
  // gdbus on this bus; returns the exit code, standard output in *out.
  int gdbus(std::vector<std::string> args, std::string* out = nullptr);

 private:
  std::unique_ptr<ChildProcess> daemon_;
  std::vector<std::unique_ptr<ChildProcess>> mocks_;
  std::string address_;
};

class SoundServer {
 public:
  explicit SoundServer(const std::filesystem::path& dir);
  // PULSE_SERVER for clients.
  std::map<std::string, std::string> env() const { return {{"PULSE_SERVER", server_}}; }
  const std::string& server() const { return server_; }

 private:
  std::string server_;
  std::unique_ptr<ChildProcess> daemon_;
};

}  // namespace vantory::test
