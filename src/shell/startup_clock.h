#pragma once
// Milliseconds since the process started (for the start-up figures in the log).
#include <cstdint>

namespace vantory::shell {
void mark_process_start();
int64_t milliseconds_since_start();
}  // namespace vantory::shell
