/*
 * Decides where an export may go and puts the finished text there. resolve_export_path comes
 * first: it checks the text, settles the full path and creates the parent folders. write_export
 * then takes that path as given, without repeating a check or creating a folder. Refusals and
 * system errors alike leave through refuse as ipc::ErrorText.
 */
#include "commands/data_tools/export_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "app/app_error.h"
#include "ipc/call.h"
#include "store/ids.h"

namespace vantory::data_tools {
namespace fs = std::filesystem;

namespace {

constexpr const char* kStayInside = "Relative export paths must stay inside the profile exports folder.";

[[noreturn]] void refuse(std::string text) { throw ipc::ErrorText{std::move(text)}; }

std::string os_error_text(int error_number) { return AppError::from_errno(error_number).inner(); }

// The parts of a relative path; both slashes separate, as on the desktop
// this stands in for. "." parts are dropped.
std::vector<std::string> relative_parts(std::string_view text) {
  // A drive prefix is caught even without a slash, as in "C:x.csv". The cast matters because
  // isalpha is undefined for negative char values.
  bool drive = text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
  if (text.front() == '\\' || drive) refuse(kStayInside);
  std::vector<std::string> parts;
  size_t start = 0;
  // When the last part ends at size(), start becomes size() + 1 and the loop stops.
  // "2026\q1//r.csv" gives "2026", "q1" and "r.csv"; the empty part between the two slashes is
  // dropped.
  while (start <= text.size()) {
    size_t end = text.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    // Refused wherever it stands, even in "a/../b.csv", which would end up inside the folder.
    if (part == "..") refuse(kStayInside);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

bool is_link(const fs::path& p) {
  // symlink_status looks at the link itself, not its target. With the error code a path that does
  // not exist yet counts as no link instead of throwing.
  std::error_code ec;
  return fs::symlink_status(p, ec).type() == fs::file_type::symlink;
}

}  // namespace

bool has_export_extension(const fs::path& path) {
  std::string ext = path.extension().string();
  // "report." has the extension "." and a file named just ".csv" has none, so both are turned
  // down.
  if (ext.size() < 2) return false;
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".csv" || ext == ".json";
}

fs::path resolve_export_path(std::string_view text, const std::function<fs::path()>& exports_folder,
                             const ExportGrants& grants) {
  fs::path resolved;
  if (text.front() == '/') {
    resolved = fs::path(text);
    if (!grants.granted(resolved)) refuse("Absolute export paths must be chosen in the save dialog.");
  } else {
    std::vector<std::string> parts = relative_parts(text);
    resolved = exports_folder();
    // A link anywhere below the profile folder could lead the write elsewhere.
    if (is_link(resolved)) refuse("Export paths may not pass through symbolic links.");
    for (const auto& part : parts) {
      // The path is tested after each added part, the file name included, so a link at any depth
      // is found before folders are created through it.
      resolved /= part;
      if (is_link(resolved)) refuse("Export paths may not pass through symbolic links.");
    }
  }
  // This holds for granted absolute paths too, and it comes before the folder creation so that a
  // refused name leaves no new parent folders.
  if (!has_export_extension(resolved)) refuse("Exports must be written as .csv or .json files.");
  if (resolved.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(resolved.parent_path(), ec);
    if (ec) refuse(fmt::format("Failed to create export directory: {}", os_error_text(ec.value())));
  }
  return resolved;
}

void write_export(const fs::path& target, std::string_view contents) {
  fs::path temp = target;
  // The temporary file lies in the target's folder because rename cannot cross file systems. The
  // random suffix keeps two exports to one target apart.
  temp += ".tmp-" + store::new_uuid_v4().substr(0, 8);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) refuse(os_error_text(errno));
  size_t done = 0;
  int failure = 0;
  while (done < contents.size() && failure == 0) {
    // write may take just part of the data, so the loop goes on from done; an interrupted call is
    // tried again.
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno != EINTR) failure = errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  // Data is flushed before the rename, so the final name does not come to point at contents still
  // waiting to be written.
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(temp.c_str(), target.c_str()) != 0) failure = errno;
  // The first error was saved in failure because the clean-up below may change errno.
  if (failure != 0) {
    ::unlink(temp.c_str());
    refuse(os_error_text(failure));
  }
}

}  // namespace vantory::data_tools
