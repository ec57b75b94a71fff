// What the shell notes of each page's requests to the app scheme.
#include <gtest/gtest.h>

#include "shell/page_requests.h"

namespace vantory::shell {
namespace {

TEST(PageRequests, ASecondRequestOfTheSamePageRepeatsAndANewDocumentStartsAgain) {
  PageRequests pages;
  EXPECT_FALSE(pages.note("main", "/index.html"));
  EXPECT_FALSE(pages.note("main", "/assets/index.js"));
  EXPECT_FALSE(pages.note("main", "/assets/index.css"));
  EXPECT_TRUE(pages.note("main", "/assets/index.js"));
  EXPECT_EQ(pages.files_of("main"), 3u);

  // Another window's page keeps a record of its own.
  EXPECT_FALSE(pages.note("mini", "/index.html"));
  EXPECT_FALSE(pages.note("mini", "/assets/index.js"));
  EXPECT_TRUE(pages.note("mini", "/assets/index.js"));
  EXPECT_EQ(pages.files_of("mini"), 2u);
  EXPECT_EQ(pages.files_of("main"), 3u);

  // A reload asks for the document first: its files count once again.
  EXPECT_FALSE(pages.note("main", "/index.html"));
  EXPECT_FALSE(pages.note("main", "/assets/index.js"));
  EXPECT_EQ(pages.files_of("main"), 2u);
  EXPECT_FALSE(pages.note("main", "/"));
  EXPECT_EQ(pages.files_of("main"), 1u);
  EXPECT_FALSE(pages.note("main", "/src/onboarding-timeline.html"));
  EXPECT_EQ(pages.files_of("main"), 1u);
}

TEST(PageRequests, AWindowNeverSeenHasAskedForNothing) {
  PageRequests pages;
  EXPECT_EQ(pages.files_of("dashboard"), 0u);
  EXPECT_FALSE(pages.note("dashboard", "/assets/a.js"));
  EXPECT_TRUE(pages.note("dashboard", "/assets/a.js"));
  EXPECT_EQ(pages.files_of("dashboard"), 1u);
}

}  // namespace
}  // namespace vantory::shell
