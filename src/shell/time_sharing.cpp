#include "shell/time_sharing.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantory::shell {
namespace {

std::string failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Clears CAP_SYS_NICE from the effective, permitted and inheritable sets.
std::string drop_nice_capability() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return failed("capget");
  const unsigned index = CAP_TO_INDEX(CAP_SYS_NICE);
  const __u32 mask = CAP_TO_MASK(CAP_SYS_NICE);
  if (((data[index].effective | data[index].permitted | data[index].inheritable) & mask) == 0) return {};
  data[index].effective &= ~mask;
  data[index].permitted &= ~mask;
  data[index].inheritable &= ~mask;
  if (syscall(SYS_capset, &header, data) != 0) return failed("capset");
  return {};
}

}  // namespace

std::string keep_threads_time_shared() {
  rlimit none{0, 0};
  if (setrlimit(RLIMIT_RTPRIO, &none) != 0) return failed("setrlimit(RLIMIT_RTPRIO)");
  // Without CAP_SETPCAP the bounding set cannot change; nothing is lost then,
  // as such a process has no CAP_SYS_NICE for a started program to inherit.
  if (prctl(PR_CAPBSET_READ, CAP_SYS_NICE, 0, 0, 0) == 1 && prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0) != 0 &&
      errno != EPERM) {
    return failed("prctl(PR_CAPBSET_DROP)");
  }
  prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_LOWER, CAP_SYS_NICE, 0, 0);
  return drop_nice_capability();
}

}  // namespace vantory::shell
