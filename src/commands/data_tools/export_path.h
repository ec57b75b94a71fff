#pragma once
// Where an export may be written.
//
//   "report.csv", "2026/q1/report.json"  inside the profile's exports folder
//   "/home/ann/Desktop/report.csv"       only when the save dialog returned it
//   "../x.csv", "\x.csv", "C:x.csv"      refused
//
// Inside the exports folder no existing part of the path, the folder itself
// included, may be a symbolic link. The extension must be csv or json in any
// letter case. Missing parent folders are created.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/export_grants.h"

namespace vantory::data_tools {

// `path` is trimmed and not empty. `exports_folder` makes and answers the
// profile's exports folder; it is asked only for a relative path. Refusals
// throw ipc::ErrorText with their message.
std::filesystem::path resolve_export_path(std::string_view path,
                                          const std::function<std::filesystem::path()>& exports_folder,
                                          const ExportGrants& grants);

// True for a .csv or .json extension in any letter case.
bool has_export_extension(const std::filesystem::path& path);

// Writes the whole text beside the target under a temporary name and renames
// it over the target, so a failed write never leaves a half-written export.
// Throws ipc::ErrorText with the system's error text.
void write_export(const std::filesystem::path& target, std::string_view contents);

}  // namespace vantory::data_tools
