#pragma once
// Launch at login: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/app.vantory.desktop,
// that starts this executable without arguments.
#include <filesystem>
#include <string>

namespace vantory::shell {

// The entry's text for the executable at `exe`.
std::string autostart_entry(const std::filesystem::path& exe);
// The Exec value for one program path, quoted for a desktop entry.
std::string desktop_exec_quote(const std::string& path);

// `config` is the user's configuration folder (g_get_user_config_dir()).
std::filesystem::path autostart_file(const std::filesystem::path& config);
void enable_autostart(const std::filesystem::path& config, const std::filesystem::path& exe);  // throws ipc::ErrorText
void disable_autostart(const std::filesystem::path& config);
bool autostart_enabled(const std::filesystem::path& config);

}  // namespace vantory::shell
