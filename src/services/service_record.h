#pragma once
// What a tracking service's commands reach: its record behind one mutex and
// the threads its starts run. The record has a `running` cell and a
// `generation` cell; a thread runs while the generation holds the number it
// was started with, so raising it retires every thread. This keeps its own
// reference to the generation, so that shutdown retires them even when a
// failed holder has poisoned the lock.
#include <cstdint>
#include <functional>
#include <utility>

#include "app/guarded.h"
#include "services/cells.h"
#include "services/service_threads.h"

namespace vantory::services {

template <typename Record>
class ServiceRecord {
 public:
  explicit ServiceRecord(Record record) : record_(std::move(record)) {
    record_.with([this](Record& r) { generation_ = r.generation; });
  }
  ServiceRecord(const ServiceRecord&) = delete;
  ServiceRecord& operator=(const ServiceRecord&) = delete;
  ~ServiceRecord() { shutdown(); }

  Guarded<Record>& record() { return record_; }

  // Clears `running` and retires the running thread; the caller holds the lock.
  static void stop(Record& record) {
    record.running->store(false);
    record.generation->fetch_add(1);
  }

  // False when the system refused to create the thread.
  bool start_thread(std::function<void()> body) { return threads_.start(std::move(body)); }

  // Retires every thread and waits for them (program shutdown).
  void shutdown() {
    record_.with([](Record& r) { r.running->store(false); });
    generation_->fetch_add(1);
    threads_.join_all();
  }

  int threads_alive() const { return threads_.alive(); }

 private:
  Guarded<Record> record_;
  Cell<uint64_t> generation_;
  ServiceThreads threads_;
};

}  // namespace vantory::services
