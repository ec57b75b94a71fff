#pragma once
// What each window's page has asked the app scheme for since its document
// was asked for. The web view keeps every file of a page in its memory cache,
// so a page asks for each file once; a second request for the same file (a
// preload the page's own load did not reuse, a stylesheet fetched twice) is
// work done again, and the shell logs it. A window made again under the same
// label starts with its document, so its record starts again with it.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace vantory::shell {

class PageRequests {
 public:
  // Notes a request of `window`'s page; true when that page asked for `path`
  // before. A document (".html") starts the page's record again.
  bool note(std::string_view window, std::string_view path);
  // How many files the current page of `window` has asked for.
  size_t files_of(std::string_view window) const;

 private:
  std::map<std::string, std::set<std::string>, std::less<>> pages_;
};

}  // namespace vantory::shell
