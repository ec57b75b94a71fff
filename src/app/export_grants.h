#pragma once
// The files the user chose in the save dialog during this run of the program.
// An export may be written to an absolute path only when it is one of these:
// a path the interface makes up on its own never leaves the exports folder.
#include <filesystem>
#include <mutex>
#include <set>

namespace vantory {

class ExportGrants {
 public:
  // Called by the shell with the path its save dialog returned.
  void grant(const std::filesystem::path& path);
  bool granted(const std::filesystem::path& path) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::filesystem::path> paths_;  // lexically normal
};

}  // namespace vantory
