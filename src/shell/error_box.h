#pragma once
// The start-up failure box: a modal GTK message dialog (error icon, one OK
// button), or nothing more than standard error when there is no display.
#include <string>

namespace vantory::shell {

inline constexpr const char* kStartFailureTitle = "Vantory couldn't start";

// The box's text for the failure text `t` ("Failed to initialize database: …").
std::string start_failure_text(const std::string& t);

// Blocks until the user dismisses the box. False when no display is there.
bool show_start_failure(const std::string& t);

}  // namespace vantory::shell
