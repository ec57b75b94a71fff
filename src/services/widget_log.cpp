/*
 * Appends single lines to the widget's log and cuts the file back once it has grown too long. An
 * append creates the folder, replaces an over-long file by its trimmed tail and only then opens it
 * for appending.
 */
#include "services/widget_log.h"

#include <cerrno>
#include <fstream>
#include <iterator>

#include "app/app_error.h"

namespace vantory::services {

std::filesystem::path widget_log_file(const std::filesystem::path& base) {
  // The folder is named after the application identifier.
  return base / "app.vantory.desktop" / "logs" / "widget.log";
}

std::string trimmed_widget_log(const std::string& contents) {
  if (contents.size() <= kWidgetLogKeep) return contents;
  std::string tail = contents.substr(contents.size() - kWidgetLogKeep);
  // The cut can fall inside a line, so the text up to the first newline is dropped.
  size_t newline = tail.find('\n');
  return newline == std::string::npos ? tail : tail.substr(newline + 1);
}

std::string widget_log_line(std::string_view line) {
  std::string out(line);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  out += '\n';
  return out;
}

void append_widget_log(const std::filesystem::path& file, std::string_view line) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) throw AppError::io(ec.message() + " (os error " + std::to_string(ec.value()) + ")");
  // For a missing file the size call returns the largest value and sets ec, so the error test
  // keeps a first write from trimming.
  if (std::filesystem::file_size(file, ec) > kWidgetLogLimit && !ec) {
    std::ifstream in(file, std::ios::binary);
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.good() || in.eof()) {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << trimmed_widget_log(contents);
    }
  }
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out) throw AppError::from_errno(errno);
  out << widget_log_line(line);
  // Flushed here so that a failed write shows in the check below instead of passing unnoticed when
  // the stream closes.
  out.flush();
  if (!out) throw AppError::from_errno(errno);
}

}  // namespace vantory::services
