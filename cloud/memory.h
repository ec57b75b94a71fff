#pragma once
// The service's memory between bursts of large requests. Measured under mixed traffic (uploads near
// the body limit, megabyte sign-ups, password storms; bench/cloud_soak.py) the resident size grew
// by gigabytes and stayed: none of it was held by the service (malloc_trim(0) in the running
// process gave all but a few hundred MiB back); it was freed memory that glibc kept in its
// per-thread arenas, one 64 MiB heap after another for the 64 workers, with large buffers served
// from those heaps once its adaptive mmap threshold had risen to 32 MiB.
namespace vantory::cloud {

// At start-up, before any thread: a few arenas for all workers, and a fixed mmap threshold, so that
// a large buffer (a request body, an answer, a database result) is its own mapping and goes back to
// the system when freed.
void tune_allocator();

// Notes that a request was served; a background thread gives the arenas' free pages back to the
// system every few seconds while requests come, and once after they stop.
void note_request_served();
void start_memory_trimmer();

}  // namespace vantory::cloud
