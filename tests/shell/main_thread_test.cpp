// Work handed to the main thread from the main thread itself and from a worker.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "shell/main_thread.h"

namespace vantory::shell {
namespace {

struct Handed {
  std::atomic<pid_t> ran_on{0};
  std::atomic<int> calls{0};
  int repeats = 1;  // calls before the function says it is done
  std::atomic<bool> notified{false};
};

gboolean record(gpointer data) {
  auto* run = static_cast<Handed*>(data);
  run->ran_on = static_cast<pid_t>(syscall(SYS_gettid));
  return ++run->calls < run->repeats ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void notify(gpointer data) { static_cast<Handed*>(data)->notified = true; }

TEST(MainThread, FromTheMainThreadRunsAtOnceUntilDoneThenNotifies) {
  ASSERT_TRUE(on_main_thread());
  Handed run;
  run.repeats = 3;
  call_on_main_thread(record, &run, notify);
  EXPECT_EQ(run.calls, 3);
  EXPECT_EQ(run.ran_on, getpid());
  EXPECT_TRUE(run.notified);
}

TEST(MainThread, FromAWorkerWaitsForTheMainLoopEvenWhenNoOneHoldsIt) {
  // Nothing iterates the default context here, so a worker could acquire it:
  // g_main_context_invoke would then run the function on the worker.
  Handed run;
  bool worker_is_main = true;
  std::thread worker([&] {
    worker_is_main = on_main_thread();
    call_on_main_thread(record, &run, notify);
  });
  worker.join();
  EXPECT_FALSE(worker_is_main);
  EXPECT_EQ(run.calls, 0) << "ran on the worker";
  for (int i = 0; i < 1000 && !run.notified; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(run.calls, 1);
  EXPECT_EQ(run.ran_on, getpid());
  EXPECT_TRUE(run.notified);
}

}  // namespace
}  // namespace vantory::shell
