/*
 * Finds, replaces, reads and removes the session file with direct POSIX calls. A write goes
 * through a fixed series of steps, from private folder to temporary file, flush, rename and folder
 * flush, and each relies on the one before. System errors become the commands' error texts, except
 * where a missing file is an ordinary result.
 */
#include "commands/session/session_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "ipc/call.h"
#include "store/locations.h"

namespace vantory::commands::session {
namespace fs = std::filesystem;
namespace {

std::string os_error(int code) { return std::system_category().message(code); }

// Closes the descriptor when it leaves scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Hands the descriptor over and leaves -1 behind, so the destructor does not close it a second
  // time.
  int release() {
    int out = fd;
    fd = -1;
    return out;
  }
};

void ensure_private_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw ipc::ErrorText{fmt::format("session store directory failed: {}", ec.message())};
  // create_directories leaves the mode of an existing folder as it is, so the mode is set on every
  // write. Only the last folder is changed, not its parents.
  if (::chmod(folder.c_str(), 0700) != 0) {
    throw ipc::ErrorText{fmt::format("session store directory failed: {}", os_error(errno))};
  }
}

// Eight random bytes give 16 hex digits plus a NUL. The name lies in the target's own folder
// because rename replaces a file atomically only within one file system.
fs::path temporary_name(const fs::path& file) {
  unsigned char random[8];
  randombytes_buf(random, sizeof random);
  char hex[sizeof random * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, random, sizeof random);
  return file.parent_path() / fmt::format(".{}.{}.tmp", file.filename().string(), hex);
}

void write_all(int fd, std::string_view bytes) {
  // write may take only part of the bytes; the rest is tried again until none is left.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::system_category());
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// The rename is only durable once the folder's entry is on disk too.
void sync_folder(const fs::path& folder) {
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  // Failure is ignored: by now the new file is already in place under its final name.
  if (dir.fd >= 0) (void)::fsync(dir.fd);
}

}  // namespace

fs::path refresh_token_path() {
  auto base = store::base_folder();
  if (!base) throw ipc::ErrorText{"Could not determine Windows local app data directory"};
  return *base / store::kDataFolderName / "Auth" / kSessionFileName;
}

void write_session_file(const fs::path& file, std::string_view bytes) {
  ensure_private_folder(file.parent_path());
  fs::path temp = temporary_name(file);
  try {
    // O_EXCL makes the open fail if the name already exists, so no other file is written into.
    Fd out{::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (out.fd < 0) throw std::system_error(errno, std::system_category());
    if (::fchmod(out.fd, 0600) != 0) throw std::system_error(errno, std::system_category());
    write_all(out.fd, bytes);
    // Must come before the rename, or a crash could leave the final name pointing at content that
    // never reached the disk.
    if (::fsync(out.fd) != 0) throw std::system_error(errno, std::system_category());
    // Closed by hand because close can report a write error, which the destructor would drop.
    if (::close(out.release()) != 0) throw std::system_error(errno, std::system_category());
    if (::rename(temp.c_str(), file.c_str()) != 0) throw std::system_error(errno, std::system_category());
  } catch (const std::system_error& error) {
    ::unlink(temp.c_str());
    throw ipc::ErrorText{fmt::format("session store write failed: {}", error.code().message())};
  }
  sync_folder(file.parent_path());
}

std::optional<SessionFileBytes> read_session_file(const fs::path& file) {
  struct stat info {};
  // Any failure of stat counts as no file, not just a missing one.
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  // stat follows a symbolic link but this open does not, so a link in the file's place ends in a
  // read error.
  Fd in{::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
  if (in.fd < 0) throw ipc::ErrorText{fmt::format("session store read failed: {}", os_error(errno))};
  SessionFileBytes out;
  char buffer[4096];
  while (true) {
    ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      sodium_memzero(out.bytes.data(), out.bytes.size());
      throw ipc::ErrorText{fmt::format("session store read failed: {}", os_error(errno))};
    }
    if (n == 0) break;
    // Tested before appending, so the buffer never grows past the limit. Exactly 65536 bytes are
    // still accepted; one more gives an empty result with the flag set.
    if (out.bytes.size() + static_cast<size_t>(n) > kSessionFileMaxBytes) {
      sodium_memzero(out.bytes.data(), out.bytes.size());
      return SessionFileBytes{{}, true};
    }
    out.bytes.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

bool remove_session_file(const fs::path& file) {
  if (::unlink(file.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  throw ipc::ErrorText{fmt::format("session store clear failed: {}", os_error(errno))};
}

}  // namespace vantory::commands::session
