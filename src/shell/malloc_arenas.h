#pragma once
// How many heaps the allocator keeps for the app's threads.

namespace vantory::shell {

// The most heaps glibc's allocator makes for the app's threads. Left to
// itself it makes one for each thread that allocates, up to eight a
// processor: some forty threads here (the database pool, the task pool,
// WebKit's and GTK's own), nearly all of them idle, and each heap keeps the
// pages its thread freed. Two heaps serve threads that seldom allocate at the
// same moment.
inline constexpr int kMallocArenas = 2;

// Applies kMallocArenas to the heaps made from now on; called first at start,
// before any thread. False when the allocator refused it (an allocator other
// than glibc's, e.g. under a sanitizer, may not take it).
bool limit_malloc_arenas();

}  // namespace vantory::shell
