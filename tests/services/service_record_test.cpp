// A tracking service's record and threads: stop and shutdown retire the
// running thread through the generation, shutdown even behind a poisoned lock.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "services/service_record.h"

namespace vantory {
namespace {

using services::Cell;
using services::make_cell;
using services::ServiceRecord;

struct ProbeRecord {
  Cell<bool> running;
  Cell<uint64_t> generation;
};

// A thread as the services run one: it works while the generation holds its
// number. It gives up after ten seconds and says so, so that a thread nothing
// retires fails the test instead of hanging it.
struct ProbeWorker {
  Cell<uint64_t> generation;
  uint64_t number;
  Cell<bool> gave_up;

  void run() const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (generation->load() == number) {
      if (std::chrono::steady_clock::now() > deadline) {
        gave_up->store(true);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

struct StartedProbe {
  ProbeRecord cells;
  Cell<bool> gave_up = make_cell(false);
};

StartedProbe start_probe(ServiceRecord<ProbeRecord>& service) {
  StartedProbe started;
  EXPECT_TRUE(service.record().with([&](ProbeRecord& r) {
    started.cells = r;
    r.running->store(true);
    uint64_t number = r.generation->fetch_add(1) + 1;
    ProbeWorker worker{r.generation, number, started.gave_up};
    EXPECT_TRUE(service.start_thread([worker] { worker.run(); }));
  }));
  return started;
}

TEST(ServiceRecord, StopClearsRunningAndRetiresTheThread) {
  ServiceRecord<ProbeRecord> service{ProbeRecord{make_cell(false), make_cell<uint64_t>(0)}};
  StartedProbe started = start_probe(service);
  ASSERT_TRUE(service.record().with([](ProbeRecord& r) { ServiceRecord<ProbeRecord>::stop(r); }));
  EXPECT_FALSE(started.cells.running->load());
  EXPECT_EQ(started.cells.generation->load(), 2u);
  service.shutdown();
  EXPECT_EQ(service.threads_alive(), 0);
  EXPECT_FALSE(started.gave_up->load());
}

TEST(ServiceRecord, ShutdownRetiresTheThreadBehindAPoisonedLock) {
  ServiceRecord<ProbeRecord> service{ProbeRecord{make_cell(false), make_cell<uint64_t>(0)}};
  StartedProbe started = start_probe(service);
  EXPECT_THROW(service.record().with([](ProbeRecord&) { throw std::runtime_error("failed inside"); }),
               std::runtime_error);
  ASSERT_FALSE(service.record().with([](ProbeRecord&) {}));  // poisoned from here on

  service.shutdown();
  EXPECT_EQ(service.threads_alive(), 0);
  EXPECT_FALSE(started.gave_up->load());
  EXPECT_EQ(started.cells.generation->load(), 2u);
  // The lock refused shutdown too, so `running` is left as the failed holder left it.
  EXPECT_TRUE(started.cells.running->load());
}

TEST(ServiceRecord, ShutdownOfASoundRecordClearsRunning) {
  StartedProbe started;
  {
    ServiceRecord<ProbeRecord> service{ProbeRecord{make_cell(false), make_cell<uint64_t>(0)}};
    started = start_probe(service);
  }  // the destructor shuts down
  EXPECT_FALSE(started.cells.running->load());
  EXPECT_FALSE(started.gave_up->load());
}

}  // namespace
}  // namespace vantory
