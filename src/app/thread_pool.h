#pragma once
// A fixed pool of worker threads with one queue. The dispatcher keeps two:
// the task pool (arguments, short bodies) and the blocking pool (database work).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantory {

class ThreadPool {
 public:
  ThreadPool(size_t threads, std::string name);
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;
  // Finishes the queued work, then joins.
  ~ThreadPool();

  void post(std::function<void()> job);
  // Blocks until every posted job has run.
  void drain();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  size_t busy_ = 0;
  bool stopping_ = false;
  std::string name_;
  std::vector<std::thread> threads_;
};

}  // namespace vantory
