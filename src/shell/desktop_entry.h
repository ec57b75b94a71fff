#pragma once
// The application's identity on the desktop: the XDG desktop entry
// `<data home>/applications/app.vantory.desktop` with its icon
// `<data home>/icons/hicolor/128x128/apps/app.vantory.png`. Notifications name
// the entry ("desktop-entry" hint "app.vantory"), so desktops that group them
// by application show its name and icon and offer a setting for it. Only
// these two files are ever written.
#include <filesystem>
#include <optional>
#include <string>

namespace vantory::shell {

// The entry's name as notifications give it: the file name less ".desktop".
inline constexpr const char* kDesktopEntryId = "app.vantory";

// The entry's text for the executable at `exe`.
std::string desktop_entry_text(const std::filesystem::path& exe);
std::filesystem::path desktop_entry_file(const std::filesystem::path& data_home);
std::filesystem::path desktop_icon_file(const std::filesystem::path& data_home);
// Writes both files where they differ from what is there (each through a
// temporary name and a rename); an error text when one could not be written.
std::optional<std::string> install_desktop_entry(const std::filesystem::path& data_home,
                                                 const std::filesystem::path& exe);
// The folder of this run's runtime files (the tray icon):
// `<runtime>/app.vantory.desktop-<pid>`.
std::filesystem::path run_folder(const std::filesystem::path& runtime, long pid);
// Removes the run folders of processes that no longer run (a crash or a kill
// leaves them); `alive` says whether a process id still runs.
void sweep_run_folders(const std::filesystem::path& runtime, bool (*alive)(long pid));

}  // namespace vantory::shell
