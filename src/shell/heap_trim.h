#pragma once
// Freed memory back to the system, from the main loop.

namespace vantory::shell {

// Hands the freed pages of every heap back to the system once the main loop
// is idle (calls made before it runs share it). A large piece of work, a year
// of usage rows read, leaves its freed allocations resident in the heap of the
// thread that made them: tens of MiB for the app's life.
void trim_heap_soon();

}  // namespace vantory::shell
