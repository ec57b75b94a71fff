#pragma once
// Where a save dialog starts and what name it grants. GTK's chooser does not
// add the chosen filter's extension, and the export writer refuses a path
// without it, so the granted name gets the first extension of the filters
// when it has none of them.
#include <filesystem>
#include <string>
#include <vector>

namespace vantory::shell {

/** The chosen path, with "." and the first extension added when it ends in none of them (case ignored). */
std::string with_filter_extension(const std::string& chosen, const std::vector<std::string>& extensions);

/** The user's Downloads folder, else the home folder. */
std::filesystem::path default_save_folder();

}  // namespace vantory::shell
