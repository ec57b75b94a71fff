/*
 * Runs each body on its own thread with a shared done flag, by which start finds the finished
 * workers to join and alive counts the others.
 */
#include "services/service_threads.h"

#include <system_error>

namespace vantory::services {

bool ServiceThreads::start(std::function<void()> body) {
  std::lock_guard lock(mutex_);
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread thread([body = std::move(body), done] {
      // The flag is set last, so a join in start waits only for the thread's final steps.
      body();
      done->store(true);
    });
    workers_.push_back({std::move(thread), done});
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

int ServiceThreads::alive() const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const auto& w : workers_) count += w.done->load() ? 0 : 1;
  return count;
}

void ServiceThreads::join_all() {
  std::vector<Worker> workers;
  {
    // The list is taken out first, so alive and start can still get the lock during the joins.
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& w : workers) w.thread.join();
}

}  // namespace vantory::services
