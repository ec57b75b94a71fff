// The shell keeps its threads, and the programs it starts, out of real-time
// scheduling: a spinning real-time engine thread held the page's first file
// back for a second.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "shell/time_sharing.h"

namespace vantory::shell {
namespace {

// What a process may do about real time, one bit each.
enum : int {
  kOwnThread = 1,       // a new thread switched itself to round robin
  kStartedProgram = 2,  // a program started from here ran under `chrt -r`
  kSetupFailed = 4,
  kLimitNotZero = 8,
};

void* try_round_robin(void* out) {
  sched_param param{};
  param.sched_priority = 5;
  *static_cast<int*>(out) = pthread_setschedparam(pthread_self(), SCHED_RR, &param);
  return nullptr;
}

// Runs in a child process (the test runner's own limits stay as they are):
// the bits of what real time it could still take, after keeping time-shared
// when `keep` is true.
int real_time_reach(bool keep) {
  pid_t child = fork();
  if (child == 0) {
    int result = 0;
    if (keep && !keep_threads_time_shared().empty()) result |= kSetupFailed;
    rlimit limit{};
    if (keep && (getrlimit(RLIMIT_RTPRIO, &limit) != 0 || limit.rlim_cur != 0 || limit.rlim_max != 0))
      result |= kLimitNotZero;
    int answer = -1;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, try_round_robin, &answer) == 0) {
      pthread_join(thread, nullptr);
      if (answer == 0) result |= kOwnThread;
    }
    if (std::system("chrt -r 5 true >/dev/null 2>&1") == 0) result |= kStartedProgram;
    _exit(result);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TimeSharing, NeitherAThreadNorAStartedProgramCanTakeRealTime) { EXPECT_EQ(real_time_reach(true), 0); }

TEST(TimeSharing, WithoutItAPrivilegedProcessCouldTakeRealTime) {
  // Only a process allowed real time shows the difference (root here, or a
  // raised RLIMIT_RTPRIO); elsewhere the case above already holds by itself.
  const int before = real_time_reach(false);
  if (before == 0) GTEST_SKIP() << "this process may not take real time at all";
  EXPECT_EQ(before, kOwnThread | kStartedProgram);
  EXPECT_EQ(real_time_reach(true), 0);
}

}  // namespace
}  // namespace vantory::shell
