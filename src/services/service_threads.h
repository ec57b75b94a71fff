#pragma once
// The threads of one tracking service. Each start runs a thread of its own
// that nobody waits for while the program runs; they are only joined when
// the program shuts down (so none outlives the event sink), and finished
// ones are joined at the next start.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantory::services {

class ServiceThreads {
 public:
  ServiceThreads() = default;
  ServiceThreads(const ServiceThreads&) = delete;
  ServiceThreads& operator=(const ServiceThreads&) = delete;
  ~ServiceThreads() { join_all(); }

  // False when the system refused to create the thread.
  bool start(std::function<void()> body);
  // Threads that have not ended yet.
  int alive() const;
  // Waits for every thread; the caller has told them to end.
  void join_all();

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  mutable std::mutex mutex_;
  std::vector<Worker> workers_;
};

}  // namespace vantory::services
