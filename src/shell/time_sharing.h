#pragma once
// Keeps the threads of this program and of the processes it starts (the web
// views' processes among them) from raising themselves to real time.
//
// The web engine lifts some of its worker threads to round-robin real time
// when the process may. Those threads wait for the engine's allocator lock by
// spinning with sched_yield, which never hands the processor to an ordinary
// thread: when the lock's holder is an ordinary thread waiting on the same
// processor, it runs again only once the kernel's real-time throttle cuts in,
// 950 ms later. A launch then showed its page about a second late.
// Where the process may not, the engine asks the desktop's RealtimeKit service
// instead; what that service grants is its own decision and not changed here.
#include <string>

namespace vantory::shell {

// Lowers the real-time priority limit to 0 (inherited by child processes) and,
// when this process holds CAP_SYS_NICE, gives that capability up (also from the
// bounding set, so a started program does not get it back). Call before any
// thread or web view exists. Answers what could not be done, empty on success.
std::string keep_threads_time_shared();

}  // namespace vantory::shell
