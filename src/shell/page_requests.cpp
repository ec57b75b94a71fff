/*
 * Keeps a set of paths per window, emptied by each document request; a path already in the set is
 * a repeat.
 */
#include "shell/page_requests.h"

namespace vantory::shell {
namespace {

bool is_document(std::string_view path) {
  constexpr std::string_view kSuffix = ".html";
  return path == "/" || path.empty() ||
         (path.size() >= kSuffix.size() && path.substr(path.size() - kSuffix.size()) == kSuffix);
}

}  // namespace

bool PageRequests::note(std::string_view window, std::string_view path) {
  auto page = pages_.find(window);
  if (page == pages_.end()) page = pages_.emplace(std::string(window), std::set<std::string>{}).first;
  // Cleared before the insert, so a document counts as its page's first file and is not itself a
  // repeat.
  if (is_document(path)) page->second.clear();
  return !page->second.emplace(path).second;
}

size_t PageRequests::files_of(std::string_view window) const {
  auto page = pages_.find(window);
  return page == pages_.end() ? 0 : page->second.size();
}

}  // namespace vantory::shell
