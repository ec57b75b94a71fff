#pragma once
// Log lines. The app writes them to standard output with bracketed tags
// ("[DB] ..."); vantory-host moves them to standard error, because its
// standard output carries the protocol. Error lines always go to standard error.
#include <fmt/format.h>

#include <string_view>

namespace vantory::log {

void set_info_to_stderr(bool to_stderr);
void info_line(std::string_view line);
void error_line(std::string_view line);

template <typename... Args>
void info(fmt::format_string<Args...> format, Args&&... args) {
  info_line(fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void error(fmt::format_string<Args...> format, Args&&... args) {
  error_line(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace vantory::log
