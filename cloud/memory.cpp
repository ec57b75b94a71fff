#include "memory.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vantory::cloud {
namespace {

constexpr int kArenas = 4;
constexpr int kMmapThreshold = 256 * 1024;
constexpr int kTrimThreshold = 1024 * 1024;
constexpr auto kTrimEvery = std::chrono::seconds(5);

std::atomic<unsigned long> served{0};

}  // namespace

void tune_allocator() {
  mallopt(M_ARENA_MAX, kArenas);
  // Setting either threshold turns off glibc's adaptive raising of both.
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

void note_request_served() { served.fetch_add(1, std::memory_order_relaxed); }

void start_memory_trimmer() {
  std::thread([] {
    unsigned long seen = served.load(std::memory_order_relaxed);
    bool busy_before = false;  // the last tick saw requests: answers may have been freed since
    while (true) {
      std::this_thread::sleep_for(kTrimEvery);
      const unsigned long now = served.load(std::memory_order_relaxed);
      const bool busy = now != seen;
      seen = now;
      if (busy || busy_before) malloc_trim(0);
      busy_before = busy;
    }
  }).detach();
}

}  // namespace vantory::cloud
