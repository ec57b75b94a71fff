#pragma once
// The widget's window-management log: <local app data>/app.vantory.desktop/logs/widget.log,
// cut to its last 256 KiB (from a line start) once it passes 512 KiB.
#include <filesystem>
#include <string>
#include <string_view>

namespace vantory::services {

inline constexpr size_t kWidgetLogLimit = 524288;
inline constexpr size_t kWidgetLogKeep = 262144;

// <base>/app.vantory.desktop/logs/widget.log; `base` is the local
// application-data folder (the one the data folder "Vantory" sits in).
std::filesystem::path widget_log_file(const std::filesystem::path& base);
// What stays of an over-long log: the part of its last kWidgetLogKeep bytes
// after their first newline (the whole tail when it has none).
std::string trimmed_widget_log(const std::string& contents);
// One line as stored: CR and LF become spaces, then one newline.
std::string widget_log_line(std::string_view line);
// Trims the file when over the limit (failures there are ignored), then
// appends the line; throws AppError on an open or write failure.
void append_widget_log(const std::filesystem::path& file, std::string_view line);

}  // namespace vantory::services
