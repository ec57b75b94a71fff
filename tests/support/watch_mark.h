#pragma once
// A desktop watch read up to a mark (XvfbServer::mark): once the mark's own event has reached
// the watch's descriptor, the watch has had every event of what the server did before it, so
// what it answers then is all it will tell of those acts.
#include <gtest/gtest.h>
#include <poll.h>

#include "support/desktop_services.h"

namespace vantory::test {

// What the watch tells of everything the server did before a mark made now (the mark itself, a
// root property no watch follows, tells nothing). `Watch` is one of the platform's watches: a
// descriptor, fd(), and take() for what it has seen.
template <typename Watch>
auto told_to_mark(XvfbServer& x, Watch& watch) {
  EXPECT_TRUE(x.mark());
  pollfd p{watch.fd(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 15000), 1) << "the mark never reached the watch";
  return watch.take();
}

}  // namespace vantory::test
