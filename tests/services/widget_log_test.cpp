// The widget's log file: one line per call, cut when it grows too long.
#include <gtest/gtest.h>

#include <fstream>

#include "services/widget_log.h"
#include "support/file_bytes.h"
#include "support/host_process.h"

namespace vantory::services {
namespace {

using test::file_bytes;

// A carriage return and a line feed each become one space, so "a\r\nb" gives two spaces, and a
// single newline closes the record. An empty text still yields a bare newline, which keeps one
// line per call.
TEST(WidgetLog, LinesLoseTheirLineBreaks) {
  EXPECT_EQ(widget_log_line("a\r\nb"), "a  b\n");
  EXPECT_EQ(widget_log_line(""), "\n");
}

TEST(WidgetLog, CutsAnOverLongFileAtALineStartInItsLastQuarterMebibyte) {
  test::TempDir dir;
  std::filesystem::path file = widget_log_file(dir.path());
  EXPECT_EQ(file, dir.path() / "app.vantory.desktop" / "logs" / "widget.log");
  // The test writes the file itself through an ofstream, which creates no folders, so the logs
  // folder has to exist first.
  std::filesystem::create_directories(file.parent_path());
  // 600,000 bytes of 99-byte lines ending in newlines.
  std::string line(99, 'x');
  line.back() = '\n';
  std::string contents;
  while (contents.size() + line.size() <= 600000) contents += line;
  // 6,060 whole lines make 599,940 bytes; the remaining 60 are 'y' with no newline after them. The
  // appended "new" therefore lands directly behind that unfinished line.
  contents.resize(600000, 'y');
  { std::ofstream(file, std::ios::binary) << contents; }
  append_widget_log(file, "new");
  std::string kept = file_bytes(file);
  std::string tail = contents.substr(contents.size() - kWidgetLogKeep);
  // The cut drops the partial line at the start of the tail, up to and including its first
  // newline, and the new line is added afterwards.
  std::string expected = tail.substr(tail.find('\n') + 1) + "new\n";
  EXPECT_EQ(kept, expected);
  // At least one newline is lost from the tail and "new\n" adds four bytes, so the size stays
  // strictly below the sum.
  EXPECT_LT(kept.size(), kWidgetLogKeep + 4);
}

TEST(WidgetLog, TrimsTheTailWholeWhenItHasNoNewline) {
  std::string big(kWidgetLogLimit + 10, 'z');
  EXPECT_EQ(trimmed_widget_log(big), std::string(kWidgetLogKeep, 'z'));
  EXPECT_EQ(trimmed_widget_log("short\n"), "short\n");
}

TEST(WidgetLog, SmallFilesOnlyGrow) {
  test::TempDir dir;
  std::filesystem::path file = widget_log_file(dir.path());
  // No folder is created here beforehand, so the append has to make the missing parent folders
  // itself.
  append_widget_log(file, "one");
  append_widget_log(file, "two");
  EXPECT_EQ(file_bytes(file), "one\ntwo\n");
}

}  // namespace
}  // namespace vantory::services
