#include "app/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace vantory::log {
namespace {
std::atomic<bool> g_info_to_stderr{false};
std::mutex g_write_mutex;  // whole lines, never interleaved

void write(FILE* stream, std::string_view line) {
  std::lock_guard lock(g_write_mutex);
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}
}  // namespace

void set_info_to_stderr(bool to_stderr) { g_info_to_stderr = to_stderr; }
void info_line(std::string_view line) { write(g_info_to_stderr ? stderr : stdout, line); }
void error_line(std::string_view line) { write(stderr, line); }

}  // namespace vantory::log
